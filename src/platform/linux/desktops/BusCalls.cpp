/*
 * Sends calls over the session bus, either handing the answer to a callback later or blocking
 * until it is there. In both, an error of none means success.
 */
#include "platform/linux/desktops/BusCalls.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>

namespace quillmoor::linuxdesktop {

void callSoon(QObject* owner, const QDBusMessage& call, int timeoutMs, BusAnswer done) {
    // The owner is both the watcher's parent and the connection's context, so its destruction
    // takes the watcher and the callback with it.
    auto* pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, timeoutMs), owner);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, owner,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         // The deletion waits for the event loop, so the watcher can still be read
                         // below.
                         w->deleteLater();
                         const QDBusMessage reply = w->reply();
                         if (w->isError()) {
                             done(reply, w->error().message().toStdString());
                         } else {
                             done(reply, std::nullopt);
                         }
                     });
}

std::optional<std::string> callNow(const QDBusMessage& call, int timeoutMs, QDBusMessage* reply) {
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
    // Copied before the check, so the caller also gets an error reply.
    if (reply != nullptr) {
        *reply = answer;
    }
    if (answer.type() != QDBusMessage::ReplyMessage) {
        return answer.errorMessage().isEmpty() ? std::string("no answer")
                                               : answer.errorMessage().toStdString();
    }
    return std::nullopt;
}

}  // namespace quillmoor::linuxdesktop
