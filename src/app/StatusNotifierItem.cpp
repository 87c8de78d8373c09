/*
 * Serves a status icon and its menu on the session bus and announces them to the panel's watcher.
 * Registering publishes first, then sends the call and reports the outcome through a callback. The
 * adaptor, a child of the item, answers property reads from the item's state and turns clicks into
 * the showMenu callback given at construction. What was published is withdrawn in the destructor.
 */
#include "app/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

#include "app/MenuExport.h"
#include "platform/linux/desktops/BusCalls.h"

namespace quillmoor::app {

namespace {
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuPath = QStringLiteral("/MenuBar");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int watcherTimeoutMs = 2000;
// The sizes panels draw status icons at, for a panel without the icon theme.
constexpr int pictureSides[] = {16, 22, 24, 32, 48};
}  // namespace

QPoint onScreen(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Without any screen there is nothing to clamp to, so the point goes back unchanged.
    if (screen == nullptr) {
        return point;
    }
    const QRect area = screen->geometry();
    // QRect's right and bottom are the last pixels inside, so on a single 1920 by 1080 screen at
    // 0,0 the point 32767,32767 becomes 1919,1079.
    return {std::clamp(point.x(), area.left(), area.right()),
            std::clamp(point.y(), area.top(), area.bottom())};
}

// The process id in the service name keeps two running instances apart: process 4242 asks for
// org.kde.StatusNotifierItem-4242-1.
StatusNotifierItem::StatusNotifierItem(QMenu* menu, QIcon icon,
                                       std::function<void(QPoint)> showMenu, QObject* parent)
    : QObject(parent),
      icon_(std::move(icon)),
      showMenu_(std::move(showMenu)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                       .arg(QCoreApplication::applicationPid())),
      adaptor_(new StatusNotifierItemAdaptor(this)),
      menuExport_(new MenuExport(menu, this)) {
    registerDBusMenuTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(itemPath);
        bus.unregisterObject(menuPath);
        bus.unregisterService(serviceName_);
    }
}

// Can be called again: once published it returns true straight away, and after a failure the next
// call starts from the beginning.
bool StatusNotifierItem::publish() {
    if (published_) {
        return true;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.registerObject(itemPath, this, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    // The name is taken last, so that whoever sees it appear finds both objects already served. If
    // either step fails, both paths are withdrawn again, which lets a later attempt register them
    // anew.
    if (!menuExport_->publish(bus, menuPath) || !bus.registerService(serviceName_)) {
        bus.unregisterObject(itemPath);
        bus.unregisterObject(menuPath);
        return false;
    }
    published_ = true;
    return true;
}

// When publishing fails, `done` runs before this returns; otherwise it runs with the outcome of
// the call, where any error means false. Callers must cope with both.
void StatusNotifierItem::registerWithWatcher(std::function<void(bool)> done) {
    if (!publish()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    linuxdesktop::callSoon(
        this, call, watcherTimeoutMs,
        [done = std::move(done)](const QDBusMessage&, std::optional<std::string> error) {
            done(!error.has_value());
        });
}

void StatusNotifierItem::setToolTip(const QString& toolTip) {
    if (toolTip == toolTip_) {
        return;
    }
    // Stored before the signal goes out, because a panel answers NewToolTip by reading the
    // property again.
    toolTip_ = toolTip;
    Q_EMIT adaptor_->NewToolTip();
}

QList<DBusImage> StatusNotifierItem::iconPixmaps() const {
    // Made once: the icon does not change, and a panel (or anyone) may ask any number of times.
    if (!pixmaps_) {
        pixmaps_ = makePixmaps();
    }
    return *pixmaps_;
}

// Sizes for which the icon yields no picture are left out, so the list can be shorter than
// pictureSides, or empty.
QList<DBusImage> StatusNotifierItem::makePixmaps() const {
    QList<DBusImage> images;
    for (const int side : pictureSides) {
        QImage image =
            icon_.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            continue;
        }
        // ARGB32 in network byte order, as the protocol has it.
        QByteArray pixels(static_cast<qsizetype>(image.sizeInBytes()), Qt::Uninitialized);
        // Rows of a 32-bit image carry no padding, so the buffer holds exactly width * height * 4
        // bytes, 1936 for 22 by 22, and `out` can run through it without a gap.
        auto* out = reinterpret_cast<quint32*>(pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                *out++ = qToBigEndian(line[x]);
            }
        }
        // The picture's own size is sent, not `side`, since QIcon may return a smaller pixmap than
        // the one asked for.
        images.append(DBusImage{image.width(), image.height(), pixels});
    }
    return images;
}

DBusToolTip StatusNotifierItem::toolTip() const {
    // The first line is the title a panel shows in bold, the rest the words beneath it.
    const qsizetype lineEnd = toolTip_.indexOf(QLatin1Char('\n'));
    // With no line break indexOf gives -1, for which left() returns the whole text: it all becomes
    // the title. "A\nB\nC" gives the title "A" and the text "B\nC".
    return DBusToolTip{icon_.name(),
                       {},
                       toolTip_.left(lineEnd),
                       lineEnd < 0 ? QString() : toolTip_.mid(lineEnd + 1)};
}

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), item_(item) {
    // NewToolTip is emitted on the adaptor itself, so no signals need relaying from the item.
    setAutoRelaySignals(false);
}

QString StatusNotifierItemAdaptor::id() const {
    return QCoreApplication::applicationName();
}

QString StatusNotifierItemAdaptor::title() const {
    return QGuiApplication::applicationDisplayName();
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    return QDBusObjectPath(menuPath);
}

// The item is the timer's context object, so a call still pending when the item is destroyed is
// dropped.
void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    // After the answer, so that the panel is not kept waiting while the menu opens; on a
    // screen, whatever point the caller named.
    QTimer::singleShot(0, item_,
                       [item = item_, x, y] { item->showMenuAt(onScreen(QPoint(x, y))); });
}

void StatusNotifierItemAdaptor::Activate(int x, int y) {
    ContextMenu(x, y);  // the item is its menu
}

// Kept as an empty slot, as is Scroll, so that a panel's call is answered instead of failing with
// an unknown method.
void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}

}  // namespace quillmoor::app
