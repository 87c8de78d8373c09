/*
 * Settles over the session bus whether this process is the one that holds the program's name, and
 * lets a process that lost the claim wake the holder. Both calls block the calling thread until an
 * answer or the timeout, and report failure in what they return.
 */
#include "app/InstanceName.h"

#include <QDBusMessage>

#include "app/BusNames.h"

namespace quillmoor::app {

namespace {
// RequestName's flag and answers (the numbers the bus defines for them).
constexpr uint doNotQueue = 0x4;
constexpr uint primaryOwner = 1;
// Asking again from the connection that already holds the name gives this answer, so a repeated
// claim still counts as owned.
constexpr uint alreadyOwner = 4;
}  // namespace

InstanceClaim claimInstanceName(QDBusConnection& bus) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QString(bus::serviceName) << doNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block, bus::callTimeoutMs);
    // A timeout comes back as an error message too, so the type test covers it; the empty test
    // protects constFirst, which needs an element.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {InstanceClaim::Outcome::failed, "the session bus refused the name " +
                                                    QString(bus::serviceName).toStdString() + ": " +
                                                    reply.errorMessage().toStdString()};
    }
    const uint answer = reply.arguments().constFirst().toUInt();
    if (answer == primaryOwner || answer == alreadyOwner) {
        return {InstanceClaim::Outcome::owned, {}};
    }
    return {InstanceClaim::Outcome::heldByAnother, {}};
}

std::optional<std::string> activateRunningInstance(QDBusConnection& bus) {
    QDBusMessage activate =
        QDBusMessage::createMethodCall(QString(bus::serviceName), QString(bus::objectPath),
                                       QString(bus::interfaceName), QStringLiteral("Activate"));
    // If the owner has just quit, the bus must not start a new process to take the call; the call
    // fails and its error text is returned.
    activate.setAutoStartService(false);
    const QDBusMessage reply = bus.call(activate, QDBus::Block, bus::callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return reply.errorMessage().toStdString();
}

}  // namespace quillmoor::app
