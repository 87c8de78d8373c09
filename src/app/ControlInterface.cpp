/*
 * Serves the program's control object on D-Bus. handleMessage receives the calls and sorts them by
 * interface: property calls go to answerProperties, while Quit and Activate are answered first and
 * run later from the event loop. A Set of the placement takes a longer way: setProperty keeps the
 * choice and the call, applyPendingPlacement hands the choice to the mover, and the kept calls are
 * answered when the mover reports the save. Changes come back through the mover's listener, and
 * propertyChanged sends them out as signals once publish has succeeded.
 */
#include "app/ControlInterface.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>
#include <utility>

#include "app/BusNames.h"
#include "app/CommandLine.h"

namespace quillmoor::app {

namespace {
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString placementProperty = QStringLiteral("Placement");
const QString statusProperty = QStringLiteral("Status");

// How long choices made over the bus are gathered before the last one is made.
constexpr int placementBatchMs = 30;

QString errorName(const char* name) {
    return QStringLiteral("org.freedesktop.DBus.Error.") + QLatin1String(name);
}

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// A caller's text said back in an error: enough to recognise it, however long it was.
QString echoed(const QString& value) {
    constexpr qsizetype most = 64;
    // Up to 64 UTF-16 units are kept whole; a longer text becomes its first 64 and an ellipsis.
    return value.size() <= most ? value : value.left(most) + QChar(0x2026);
}

// The D-Bus signature of what a variant of a call holds ("i", "v", "as", ...).
QString signatureOf(const QVariant& value) {
    // Qt hands over a value it has no ready type for, such as a structure, as a still packed
    // QDBusArgument, which knows its own signature.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        return value.value<QDBusArgument>().currentSignature();
    }
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    // A type without a D-Bus signature is named by its Qt type name, so that the error still says
    // something.
    return signature != nullptr ? QString::fromLatin1(signature)
                                : QString::fromLatin1(value.typeName());
}
}  // namespace

ControlInterface::ControlInterface(std::shared_ptr<NotificationMover> mover,
                                   std::function<void()> quit, std::function<void()> activate,
                                   QObject* parent)
    : QDBusVirtualObject(parent),
      mover_(std::move(mover)),
      quit_(std::move(quit)),
      activate_(std::move(activate)) {
    // The listener captures `this`, so the destructor has to remove it before the object goes.
    listener_ = mover_->addListener(
        [this](NotificationMover::Property property) { propertyChanged(property); });
}

// The order matters: the pending choice is made while the listener and the bus are still in place,
// so a change reported meanwhile can still be signalled. Only then is the listener removed and the
// object taken off the bus.
ControlInterface::~ControlInterface() {
    applyPendingPlacement();  // a choice made just before the end is not lost
    mover_->removeListener(listener_);
    if (bus_) {
        bus_->unregisterObject(QString(bus::objectPath));
    }
}

bool ControlInterface::publish(const QDBusConnection& bus) {
    QDBusConnection connection(bus);
    if (!connection.registerVirtualObject(QString(bus::objectPath), this)) {
        return false;
    }
    // Set only once the object is registered: the destructor and propertyChanged take a filled
    // bus_ to mean that the object is being served.
    bus_ = connection;
    return true;
}

// Written by hand, so a member added to handleMessage or answerProperties has to be added here as
// well, or tools that introspect the object will not see it.
QString ControlInterface::introspect(const QString& /*path*/) const {
    return QStringLiteral(
               "<interface name=\"%1\">"
               "<property name=\"Placement\" type=\"s\" access=\"readwrite\"/>"
               "<property name=\"Status\" type=\"s\" access=\"read\"/>"
               "<method name=\"Quit\"/>"
               "<method name=\"Activate\"/>"
               "</interface>"
               "<interface name=\"org.freedesktop.DBus.Properties\">"
               "<method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>"
               "<method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"properties\" type=\"a{sv}\" direction=\"out\"/></method>"
               "<method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
               "<signal name=\"PropertiesChanged\"><arg name=\"interface_name\" type=\"s\"/>"
               "<arg name=\"changed_properties\" type=\"a{sv}\"/>"
               "<arg name=\"invalidated_properties\" type=\"as\"/></signal>"
               "</interface>")
        .arg(QString(bus::interfaceName));
}

bool ControlInterface::handleMessage(const QDBusMessage& message,
                                     const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    const QString interface = message.interface();
    const QString member = message.member();
    QDBusMessage reply;  // none (InvalidMessage) when it is sent later
    if (interface == propertiesInterface) {
        reply = answerProperties(message, connection);
    } else if (interface == introspectableInterface && member == QLatin1String("Introspect")) {
        // Virtual objects answer their own introspection.
        reply = message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                           "Introspection 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">"
                           "<node><interface name=\"%1\"><method name=\"Introspect\">"
                           "<arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>"
                           "</interface>%2</node>")
                .arg(introspectableInterface, introspect(message.path())));
    } else if (interface.isEmpty() || interface == QString(bus::interfaceName)) {
        // D-Bus lets a call leave out its interface, in which case the member name alone decides.
        // `work` points at a member of this object, so it stays valid for as long as the queued
        // call below can run.
        const std::function<void()>* work = member == QLatin1String("Quit")       ? &quit_
                                            : member == QLatin1String("Activate") ? &activate_
                                                                                  : nullptr;
        // Neither method takes arguments, so a call that brings some is refused like an unknown
        // name.
        if (work == nullptr || !message.signature().isEmpty()) {
            reply = message.createErrorReply(
                errorName("UnknownMethod"),
                QStringLiteral("no method %1(%2)").arg(member, echoed(message.signature())));
        } else {
            reply = message.createReply();
            // Queued so that the reply is sent before the work starts; a quit run on the spot
            // could end the program with the caller still waiting. With `this` as the context, Qt
            // drops the call if the object is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, work] { (*work)(); }, Qt::QueuedConnection);
        }
    } else {
        reply = message.createErrorReply(errorName("UnknownInterface"),
                                         QStringLiteral("no interface %1").arg(echoed(interface)));
    }
    if (reply.type() != QDBusMessage::InvalidMessage) {
        connection.send(reply);
    }
    // True for refused calls and for answers still to come as well: the message has been dealt
    // with, and Qt should not look for another handler.
    return true;
}

QDBusMessage ControlInterface::answerProperties(const QDBusMessage& call,
                                                const QDBusConnection& connection) {
    const QString member = call.member();
    const QList<QVariant> arguments = call.arguments();
    const QString signature = call.signature();
    const bool known = member == QLatin1String("Get") || member == QLatin1String("GetAll") ||
                       member == QLatin1String("Set");
    if (!known) {
        return call.createErrorReply(errorName("UnknownMethod"),
                                     QStringLiteral("no method %1").arg(member));
    }
    const QString expected = member == QLatin1String("Get")      ? QStringLiteral("ss")
                             : member == QLatin1String("GetAll") ? QStringLiteral("s")
                                                                 : QStringLiteral("ssv");
    // The exact match is what makes the fixed argument indexes below valid: one argument for
    // GetAll, two for Get and three for Set.
    if (signature != expected) {
        return call.createErrorReply(
            errorName("InvalidArgs"),
            QStringLiteral("%1 takes (%2), not (%3)").arg(member, expected, echoed(signature)));
    }
    if (arguments.at(0).toString() != QString(bus::interfaceName)) {
        return call.createErrorReply(
            errorName("UnknownInterface"),
            QStringLiteral("no interface %1 here").arg(echoed(arguments.at(0).toString())));
    }
    // A Set is left out because applying the earlier choice at each new one would undo the
    // gathering in setProperty.
    if (member != QLatin1String("Set")) {
        applyPendingPlacement();  // what was set before this call is what it reads
    }
    // Built for a Set too, since its keys also serve as the list of known property names.
    const QVariantMap values{
        {placementProperty, text(rawValue(mover_->placement()))},
        {statusProperty, QString::fromStdString(mover_->status())},
    };
    if (member == QLatin1String("GetAll")) {
        return call.createReply(values);
    }
    const QString name = arguments.at(1).toString();
    if (!values.contains(name)) {
        return call.createErrorReply(errorName("UnknownProperty"),
                                     QStringLiteral("no property %1").arg(echoed(name)));
    }
    if (member == QLatin1String("Get")) {
        // Get returns a variant (v) on the wire. Without the QDBusVariant around it the value
        // would go out as a plain string (s).
        return call.createReply(QVariant::fromValue(QDBusVariant(values.value(name))));
    }
    return setProperty(call, connection);
}

QDBusMessage ControlInterface::setProperty(const QDBusMessage& call,
                                           const QDBusConnection& connection) {
    const QString name = call.arguments().at(1).toString();
    // answerProperties has already refused unknown names, so any other name here is that of a
    // property that can only be read.
    if (name != placementProperty) {
        return call.createErrorReply(errorName("PropertyReadOnly"),
                                     QStringLiteral("%1 is read-only").arg(echoed(name)));
    }
    const QVariant value = call.arguments().at(2).value<QDBusVariant>().variant();
    // Compares the type itself, because QVariant would readily turn a number into a string and the
    // caller would then be told about a wrong name, not a wrong type.
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return call.createErrorReply(
            errorName("InvalidArgs"),
            QStringLiteral("Placement takes a string (s) naming a placement, not a value of type "
                           "%1; the placements are %2")
                .arg(signatureOf(value), text(placementNames())));
    }
    const std::optional<Placement> placement =
        placementFromRawValue(value.toString().toStdString());
    // A refused name leaves an earlier choice that is still pending as it was.
    if (!placement) {
        return call.createErrorReply(
            errorName("InvalidArgs"),
            QStringLiteral("no placement named \"%1\"; the placements are %2")
                .arg(echoed(value.toString()), text(placementNames())));
    }
    // The last of a burst of choices is the one made: each costs a look at every banner, so
    // the choices of a short while are taken together, and a flood of calls costs a few
    // looks a second. A Get or GetAll meanwhile reads the last one.
    if (!pendingPlacement_) {
        QTimer::singleShot(placementBatchMs, this, [this] { applyPendingPlacement(); });
    }
    pendingPlacement_ = *placement;
    // A caller that wants no reply is not kept, but its choice counts all the same. Callers whose
    // choice was overtaken by a later one stay in the list and are answered with the rest.
    if (call.isReplyRequired()) {
        waitingForSave_.push_back({call, connection});
    }
    // The empty message tells handleMessage to send nothing yet.
    return {};
}

// Reached from the timer, from a Get or GetAll and from the destructor; whichever comes first
// takes the choice, and the others find nothing. When a Get has been first, its burst's timer
// still runs and may make a newer choice sooner than 30 ms after it was set.
void ControlInterface::applyPendingPlacement() {
    if (!pendingPlacement_) {
        return;
    }
    // Emptied before the mover is called, so that a call back into this method finds nothing to
    // do.
    const Placement placement = *std::exchange(pendingPlacement_, std::nullopt);
    mover_->setPlacement(placement);
    if (waitingForSave_.empty()) {
        return;
    }
    // Answered once the choice is on the disk, so that callers learn when it is not.
    mover_->whenSettingsSaved([calls = std::exchange(waitingForSave_, {}),
                               name = text(rawValue(placement))](
                                  const std::optional<std::string>& failure) {
        // All calls of the burst get the same outcome, that of the one choice that was saved.
        for (const auto& [call, connection] : calls) {
            QDBusConnection bus(connection);
            bus.send(failure ? call.createErrorReply(
                                   errorName("Failed"),
                                   QStringLiteral("banners go %1 now, but the choice could not be "
                                                  "saved: %2; it lasts until Quillmoor quits")
                                       .arg(name, QString::fromStdString(*failure)))
                             : call.createReply());
        }
    });
}

void ControlInterface::propertyChanged(NotificationMover::Property property) {
    if (!bus_) {
        return;
    }
    QVariantMap changed;
    if (property == NotificationMover::Property::placement) {
        // The value is read from the mover now, so the signal carries the current state even if it
        // changed again since the notice.
        changed.insert(placementProperty, text(rawValue(mover_->placement())));
    } else if (property == NotificationMover::Property::status) {
        changed.insert(statusProperty, QString::fromStdString(mover_->status()));
    } else {
        // Other properties of the mover are not offered on the bus, so no signal is sent for them.
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QString(bus::objectPath), propertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow the standard signal: interface, changed values, invalidated names. The
    // last list is empty because the new value itself is sent.
    signal << QString(bus::interfaceName) << changed << QStringList();
    bus_->send(signal);
}

}  // namespace quillmoor::app
