#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

namespace quillmoor::app {

// The values of com.canonical.dbusmenu, the menu a panel draws for a status item.

// An entry and, as deep as asked, the entries below it: (ia{sv}av), each child a variant.
struct DBusMenuNode {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuNode> children;
};

// An entry's properties: (ia{sv}).
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};

// The names of properties an entry no longer has: (ias).
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};

// One event of a group: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// A picture of a status item: (iiay), ARGB32 in network byte order.
struct DBusImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// A status item's tooltip: (sa(iiay)ss).
struct DBusToolTip {
    QString iconName;
    QList<DBusImage> images;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuNode& node);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuNode& node);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemKeys& keys);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemKeys& keys);
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& event);
QDBusArgument& operator<<(QDBusArgument& out, const DBusImage& image);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusImage& image);
QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& toolTip);

// Makes the types above known to Qt's D-Bus; once is enough, more does no harm.
void registerDBusMenuTypes();

}  // namespace quillmoor::app

Q_DECLARE_METATYPE(quillmoor::app::DBusMenuNode)
Q_DECLARE_METATYPE(quillmoor::app::DBusMenuItem)
Q_DECLARE_METATYPE(quillmoor::app::DBusMenuItemKeys)
Q_DECLARE_METATYPE(quillmoor::app::DBusMenuEvent)
Q_DECLARE_METATYPE(quillmoor::app::DBusImage)
Q_DECLARE_METATYPE(quillmoor::app::DBusToolTip)
