/*
 * Packs the menu and tray structures into D-Bus messages, unpacks them again and registers the
 * types with Qt. Both operators of a type stream the same fields in the same order; that order is
 * the wire format, so a change to one has to be made in the other. registerDBusMenuTypes has to
 * run before these types are sent or received through QVariant.
 */
#include "app/DBusMenuTypes.h"

#include <QDBusMetaType>

namespace quillmoor::app {

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuNode& node) {
    out.beginStructure();
    out << node.id << node.properties;
    // A D-Bus signature cannot refer to itself, so children travel as an array of variants (av),
    // each holding a whole node. The element type is given up front because an empty array needs
    // it too.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuNode& child : node.children) {
        out << QDBusVariant(QVariant::fromValue(child));
    }
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuNode& node) {
    in.beginStructure();
    in >> node.id >> node.properties;
    in.beginArray();
    // The target may be a reused node, and its old children would otherwise stay in front of the
    // new ones.
    node.children.clear();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // The variant holds a child that is still packed; the cast runs this same operator on it,
        // one level deeper each time. A node with an empty array ends the descent.
        node.children.append(qdbus_cast<DBusMenuNode>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItem& item) {
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItem& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemKeys& keys) {
    out.beginStructure();
    out << keys.id << keys.names;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemKeys& keys) {
    in.beginStructure();
    in >> keys.id >> keys.names;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& event) {
    out.beginStructure();
    out << event.id << event.eventId << event.data << event.timestamp;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& event) {
    in.beginStructure();
    in >> event.id >> event.eventId >> event.data >> event.timestamp;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusImage& image) {
    out.beginStructure();
    out << image.width << image.height << image.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusImage& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.pixels;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& toolTip) {
    out.beginStructure();
    out << toolTip.iconName << toolTip.images << toolTip.title << toolTip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& toolTip) {
    in.beginStructure();
    in >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.description;
    in.endStructure();
    return in;
}

void registerDBusMenuTypes() {
    // Qt works out a type's signature by streaming a default-made value, here a node without
    // children.
    qDBusRegisterMetaType<DBusMenuNode>();
    qDBusRegisterMetaType<DBusMenuItem>();
    // A list is a type of its own to Qt and needs its own registration beside that of its element.
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<QList<DBusImage>>();
    qDBusRegisterMetaType<DBusToolTip>();
}

}  // namespace quillmoor::app
