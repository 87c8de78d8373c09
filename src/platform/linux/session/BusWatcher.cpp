/*
 * Turns D-Bus signals into system events, passed to one callback given at construction. Ownership
 * changes of the notification name on the session bus become quit and launch events, and logind's
 * sleep signal on the system bus becomes a wake event.
 */
#include "platform/linux/session/BusWatcher.h"

#include <QDBusConnection>

namespace quillmoor::linuxdesktop {

BusWatcher::BusWatcher(Notify notify, QObject* parent)
    : QObject(parent),
      notify_(std::move(notify)),
      notifications_(QString::fromLatin1(notificationsService), QDBusConnection::sessionBus(),
                     QDBusServiceWatcher::WatchForOwnerChange) {
    QObject::connect(&notifications_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                         // A hand-over from one daemon to another is a quit and a start.
                         if (!oldOwner.isEmpty()) {
                             // Sent before the launch event, so on a hand-over the listener drops
                             // the old daemon before it meets the new one. An empty owner means
                             // nobody held the name on that side.
                             notify_(SystemEvent::applicationTerminated);
                         }
                         if (!newOwner.isEmpty()) {
                             notify_(SystemEvent::applicationLaunched);
                         }
                     });
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        watchesSleep_ = system.connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            this, SLOT(onPrepareForSleep(bool)));
    }
}

void BusWatcher::onPrepareForSleep(bool sleeping) {
    // logind sends true before the sleep and false after it; only the latter is passed on.
    if (!sleeping) {
        notify_(SystemEvent::didWake);
    }
}

}  // namespace quillmoor::linuxdesktop
