#include "platform/linux/session/DBusNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <array>

#include "platform/linux/session/ApplicationId.h"

namespace quillmoor::linuxdesktop {

namespace {
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// The key of the one action a notification of this program has.
const QString actionKey = QStringLiteral("quillmoor-action");

// The daemon's signals followed while a button may be pressed, and the slot of each.
struct Followed {
    QString signal;
    const char* slot;
};
std::array<Followed, 2> followedSignals() {
    return {{{QStringLiteral("ActionInvoked"), SLOT(onActionInvoked(uint, QString))},
             {QStringLiteral("NotificationClosed"), SLOT(onClosed(uint, uint))}}};
}

// Runs `reply` once the call is answered, on the main thread.
void whenAnswered(const QDBusMessage& call, QObject* context,
                  std::function<void(const QDBusMessage&)> reply) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, context, [reply = std::move(reply)] {
            reply(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                            QStringLiteral("no session bus")));
        });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(call, DBusNotificationCenter::callTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [reply = std::move(reply)](QDBusPendingCallWatcher* self) {
                         reply(self->reply());
                         self->deleteLater();
                     });
}

bool firstBool(const QDBusMessage& message) {
    return message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty() &&
           message.arguments().constFirst().toBool();
}
}  // namespace

DBusNotificationCenter::DBusNotificationCenter(QObject* parent) : QObject(parent) {}

void DBusNotificationCenter::requestAuthorization(
    unsigned /*options*/,
    std::function<void(bool granted, std::optional<std::string> error)> completion) {
    QDBusMessage hasOwner =
        QDBusMessage::createMethodCall(busService, QStringLiteral("/org/freedesktop/DBus"),
                                       busService, QStringLiteral("NameHasOwner"));
    hasOwner << notifications;
    whenAnswered(hasOwner, this, [this, completion](const QDBusMessage& owned) {
        if (owned.type() == QDBusMessage::ErrorMessage) {
            completion(false, owned.errorMessage().toStdString());
            return;
        }
        if (firstBool(owned)) {
            completion(true, std::nullopt);
            return;
        }
        // No daemon now; the bus may still start one for the first notification.
        QDBusMessage activatable =
            QDBusMessage::createMethodCall(busService, QStringLiteral("/org/freedesktop/DBus"),
                                           busService, QStringLiteral("ListActivatableNames"));
        whenAnswered(activatable, this, [completion](const QDBusMessage& names) {
            if (names.type() == QDBusMessage::ErrorMessage) {
                completion(false, names.errorMessage().toStdString());
                return;
            }
            const QStringList list = names.arguments().isEmpty()
                                         ? QStringList()
                                         : names.arguments().constFirst().toStringList();
            completion(list.contains(notifications), std::nullopt);
        });
    });
}

void DBusNotificationCenter::add(const NotificationRequest& request,
                                 std::function<void(std::optional<std::string> error)> completion) {
    QDBusMessage notify = QDBusMessage::createMethodCall(notifications, notificationsPath,
                                                         notifications, QStringLiteral("Notify"));
    QStringList actions;
    if (request.action) {
        actions << actionKey << QString::fromStdString(request.action->label);
        listenForActions();
    }
    notify << QStringLiteral("Quillmoor")            // app_name
           << 0U                                     // replaces_id
           << QString()                              // app_icon
           << QString::fromStdString(request.title)  // summary
           // The test banner's text is written where no language is known; the program's
           // other banners come translated, and the lookup leaves them as they are.
           << QCoreApplication::translate("Banner", request.body.c_str())  // body
           << actions
           // The desktop entry's name without ".desktop": how the desktop finds the
           // program's name and icon for the banner.
           << QVariantMap{{QStringLiteral("desktop-entry"),
                           QString::fromLatin1(applicationId.data(),
                                               qsizetype(applicationId.size()))}}
           << -1;  // expire_timeout: the daemon's
    std::function<void()> invoked = request.action ? request.action->invoked : nullptr;
    const bool awaited = static_cast<bool>(request.action);
    whenAnswered(
        notify, this,
        [this, completion, awaited, invoked = std::move(invoked)](const QDBusMessage& reply) {
            if (awaited) {
                --awaitingIds_;
            }
            if (reply.type() == QDBusMessage::ErrorMessage) {
                stopListeningWhenDone();
                completion(reply.errorMessage().toStdString());
                return;
            }
            if (invoked && !reply.arguments().isEmpty()) {
                actions_[reply.arguments().constFirst().toUInt()] = invoked;
            }
            stopListeningWhenDone();
            completion(std::nullopt);
        });
}

void DBusNotificationCenter::listenForActions() {
    ++awaitingIds_;
    if (listening_) {
        return;
    }
    // The signals of whoever owns the name: only the daemon may send them with its sender.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto followed = followedSignals();
    listening_ = std::all_of(followed.begin(), followed.end(), [&](const Followed& f) {
        return bus.connect(notifications, notificationsPath, notifications, f.signal, this, f.slot);
    });
}

void DBusNotificationCenter::stopListeningWhenDone() {
    // The daemon sends both signals to everyone who listens, for every banner of every
    // program: heard only while one of this program's buttons may still be pressed.
    if (!listening_ || awaitingIds_ > 0 || !actions_.empty()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const Followed& f : followedSignals()) {
        bus.disconnect(notifications, notificationsPath, notifications, f.signal, this, f.slot);
    }
    listening_ = false;
}

void DBusNotificationCenter::onActionInvoked(uint id, const QString& key) {
    const auto it = actions_.find(id);
    if (key != actionKey || it == actions_.end()) {
        return;  // another program's notification, or another key
    }
    const std::function<void()> invoked = it->second;
    actions_.erase(it);
    stopListeningWhenDone();
    invoked();
}

void DBusNotificationCenter::onClosed(uint id, uint /*reason*/) {
    actions_.erase(id);
    stopListeningWhenDone();
}

}  // namespace quillmoor::linuxdesktop
