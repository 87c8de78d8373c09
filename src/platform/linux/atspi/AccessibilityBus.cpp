/*
 * Finds the announced address of the accessibility bus and returns it only after a trial
 * connection to it has succeeded. The trial connection is closed again, so the caller makes its
 * own.
 */
#include "platform/linux/atspi/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdlib>

namespace quillmoor::linuxdesktop {

namespace {
constexpr int timeoutMs = 1000;
const QString probeName = QStringLiteral("quillmoor-accessibility-bus-probe");

std::optional<std::string> announcedAddress() {
    // An empty variable counts as unset and leads on to the session bus.
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
        address != nullptr && address[0] != '\0') {
        return std::string(address);
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        return std::nullopt;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(call, QDBus::Block, timeoutMs);
    // An error, a timeout and a reply without arguments all read as no bus.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QString address = reply.arguments().constFirst().toString();
    if (address.isEmpty()) {
        return std::nullopt;
    }
    return address.toStdString();
}
}  // namespace

std::optional<std::string> reachableAccessibilityBus() {
    const auto address = announcedAddress();
    if (!address) {
        return std::nullopt;
    }
    bool reachable = false;
    {
        // The block ends this handle before the name is disconnected, because Qt keeps a
        // connection open while a handle still refers to it.
        QDBusConnection probe =
            QDBusConnection::connectToBus(QString::fromStdString(*address), probeName);
        reachable = probe.isConnected();
    }
    // Frees the name also after a failed attempt, so that the next probe connects anew instead of
    // getting the old result.
    QDBusConnection::disconnectFromBus(probeName);
    return reachable ? address : std::nullopt;
}

}  // namespace quillmoor::linuxdesktop
