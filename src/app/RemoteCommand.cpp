#include "app/RemoteCommand.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/BusNames.h"
#include "app/StartupChecks.h"

namespace quillmoor::app {

namespace {
// How long --quit waits for the program to end, which includes putting banners back.
constexpr int quitTimeoutMs = 5000;

int fail(const std::string& message, int status = exitFailure) {
    std::fprintf(stderr, "quillmoor: %s\n", message.c_str());
    return status;
}

// What a failed call means to the user. `request` says what a call that changes something
// asked for ("to quit"): unanswered, it was sent all the same, and may still be carried out.
std::string callFailure(const QDBusMessage& reply, const std::string& request = {}) {
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        return "Quillmoor is not running";
    }
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        const std::string within = std::to_string(bus::callTimeoutMs / 1000) + " s";
        if (!request.empty()) {
            return "asked Quillmoor " + request + "; it has not answered within " + within +
                   " (it may be stopped or busy) and may still do it";
        }
        return "Quillmoor did not answer within " + within;
    }
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        return "Quillmoor is still starting; try again";
    }
    return reply.errorMessage().toStdString();
}

// The answer to `message`, or the error that stands for it (NoReply after
// bus::callTimeoutMs), waited for in an event loop.
QDBusMessage waitForAnswer(QDBusConnection& bus, const QDBusMessage& message) {
    QDBusPendingCall pending = bus.asyncCall(message, bus::callTimeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watcher.reply();
}

// As waitForAnswer. Qt's bus thread deals with an error answer once more after handing it
// over; done while the program ends, that meets Qt's types already torn down and Qt warns of
// "an invalid type". Its thread handles answers in order, so one more answer, a good one (the
// bus's Ping), comes only once it is done with the error.
QDBusMessage answerTo(QDBusConnection& bus, const QDBusMessage& message) {
    const QDBusMessage answer = waitForAnswer(bus, message);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        static_cast<void>(waitForAnswer(
            bus, QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus.Peer"),
                                                QStringLiteral("Ping"))));
    }
    return answer;
}

QDBusMessage call(QDBusConnection& bus, const QString& interface, const QString& member,
                  const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString(bus::serviceName), QString(bus::objectPath), interface, member);
    message.setArguments(arguments);
    // A command never starts a Quillmoor.
    message.setAutoStartService(false);
    return answerTo(bus, message);
}

QDBusMessage property(QDBusConnection& bus, const char* member, const QList<QVariant>& arguments) {
    return call(bus, QStringLiteral("org.freedesktop.DBus.Properties"), QLatin1String(member),
                QList<QVariant>{QString(bus::interfaceName)} + arguments);
}

int printProperty(QDBusConnection& bus, const char* name) {
    const QDBusMessage reply = property(bus, "Get", {QLatin1String(name)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return fail(callFailure(reply));
    }
    const QString value = reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    std::printf("%s\n", value.toUtf8().constData());
    return exitSuccess;
}

int carryOut(const Command& command, QDBusConnection& bus);

// Waits until no process owns the name any more; false when one still does at the deadline.
bool waitUntilGone(QDBusConnection& bus) {
    QDBusServiceWatcher watcher(QString(bus::serviceName), bus,
                                QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(quitTimeoutMs, &loop, &QEventLoop::quit);
    // The watcher is in place before this question, so an end between the two is seen.
    const auto owned = [&bus] {
        QDBusMessage question = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        question << QString(bus::serviceName);
        const QDBusMessage reply = answerTo(bus, question);
        return reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
               reply.arguments().constFirst().toBool();
    };
    if (owned()) {
        loop.exec();
    }
    return !owned();
}
}  // namespace

int runRemoteCommand(const Command& command, int& argc, char** argv) {
    const auto address = settleSessionBusAddress();
    if (!address) {
        return fail(noSessionBusText());
    }
    QCoreApplication application(argc, argv);
    // A connection of the command's own rather than Qt's shared session bus, which Qt keeps
    // open to the end of the process.
    const QString connectionName = QStringLiteral("quillmoor-command");
    int status = exitFailure;
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        status = bus.isConnected()
                     ? carryOut(command, bus)
                     : fail("the session bus at " + *address +
                            " does not answer: " + bus.lastError().message().toStdString());
    }
    // Closed while the application lives, so that nothing of the connection is left for the
    // end of the process, when Qt's types are being torn down.
    QDBusConnection::disconnectFromBus(connectionName);
    return status;
}

namespace {
int carryOut(const Command& command, QDBusConnection& bus) {
    using Action = Command::Action;
    switch (command.action) {
        case Action::showStatus:
            return printProperty(bus, "Status");
        case Action::showPlacement:
            return printProperty(bus, "Placement");
        case Action::setPlacement: {
            const QString name = QString::fromUtf8(rawValue(*command.placement).data(),
                                                   qsizetype(rawValue(*command.placement).size()));
            const QDBusMessage reply = property(
                bus, "Set", {QStringLiteral("Placement"), QVariant::fromValue(QDBusVariant(name))});
            if (reply.type() != QDBusMessage::ReplyMessage) {
                return fail(callFailure(
                    reply, "to place banners " + std::string(rawValue(*command.placement))));
            }
            return exitSuccess;
        }
        case Action::quit: {
            const QDBusMessage reply =
                call(bus, QString(bus::interfaceName), QStringLiteral("Quit"));
            if (reply.type() != QDBusMessage::ReplyMessage) {
                return fail(callFailure(reply, "to quit"));
            }
            if (!waitUntilGone(bus)) {
                return fail("Quillmoor was asked to quit but still runs after " +
                            std::to_string(quitTimeoutMs / 1000) + " s");
            }
            return exitSuccess;
        }
        default:
            return fail("not a command for the running Quillmoor", exitUsage);
    }
}
}  // namespace

}  // namespace quillmoor::app
