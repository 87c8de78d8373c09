/*
 * Turns Qt's monitors into a ScreenLayout in device pixels and tells one handler when they change.
 * Signals from the application and from each QScreen all lead to noteChange(), which drops the
 * cached layout at once and starts a zero-length timer that calls the handler later. The next
 * layout() call rebuilds the cache from Qt, and the screen queries convert through it.
 */
#include "platform/linux/screens/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace quillmoor::linuxdesktop {

namespace {
// Qt reports a monitor's origin in device pixels and its size in device-independent pixels
// (the size divided by the scale factor); the X server reports device pixels throughout.
// Scaling sizes and offsets from the origin back gives the root-window rects.
Rect toDevicePixels(const QRect& rect, QPoint origin, double ratio) {
    // Only the distance from the origin is scaled, since the origin is in device pixels already.
    // With origin (1920, 0) and ratio 2, a work area at (1920, 32) sized 1280 x 688 becomes (1920,
    // 64) sized 2560 x 1376.
    return Rect::make(origin.x() + std::round((rect.x() - origin.x()) * ratio),
                      origin.y() + std::round((rect.y() - origin.y()) * ratio),
                      std::round(rect.width() * ratio), std::round(rect.height() * ratio));
}

RootScreen rootScreen(const QScreen& screen) {
    const QRect geometry = screen.geometry();
    const double ratio = screen.devicePixelRatio() > 0 ? screen.devicePixelRatio() : 1.0;
    // The work area is scaled from the monitor's origin, not its own, so that panel offsets grow
    // with the ratio.
    return RootScreen{screen.name().toStdString(),
                      toDevicePixels(geometry, geometry.topLeft(), ratio),
                      toDevicePixels(screen.availableGeometry(), geometry.topLeft(), ratio), ratio};
}
}  // namespace

QtScreens::QtScreens(QObject* parent) : QObject(parent) {
    // Starting a single-shot timer that is already running restarts it, so several signals handled
    // before it fires give one handler call.
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(0);
    QObject::connect(&coalesce_, &QTimer::timeout, this, [this] {
        if (handler_) {
            handler_();
        }
    });
    // Monitors present now send no screenAdded, so they are watched here; later ones are watched
    // as they arrive.
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    QObject::connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        noteChange();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, [this] { noteChange(); });
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { noteChange(); });
}

void QtScreens::watch(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, this, [this] { noteChange(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { noteChange(); });
    // A new scale comes with a new logical resolution, and may leave Qt's geometry as it was.
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { noteChange(); });
}

void QtScreens::noteChange() {
    // Reset before the handler runs, so a layout() call in between does not get the old monitors.
    layout_.reset();
    coalesce_.start();
}

ScreenLayout QtScreens::layout() const {
    if (layout_) {
        return *layout_;
    }
    std::vector<RootScreen> list;
    const QList<QScreen*> screens = QGuiApplication::screens();
    list.reserve(static_cast<std::size_t>(screens.size()));
    for (const QScreen* screen : screens) {
        list.push_back(rootScreen(*screen));
    }
    layout_.emplace(std::move(list));
    return *layout_;
}

std::vector<Screen> QtScreens::screens() {
    const ScreenLayout current = layout();
    std::vector<Screen> result;
    result.reserve(current.screens().size());
    for (const RootScreen& screen : current.screens()) {
        result.push_back(current.screenInScreenSpace(screen));
    }
    return result;
}

std::optional<Screen> QtScreens::mainScreen() {
    const QScreen* screen = nullptr;
    // The focus window is null while no window of this application has the focus.
    if (const QWindow* focus = QGuiApplication::focusWindow()) {
        screen = focus->screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return std::nullopt;
    }
    // The monitor is read afresh from Qt, but its place is relative to the first screen of the
    // layout.
    return layout().screenInScreenSpace(rootScreen(*screen));
}

}  // namespace quillmoor::linuxdesktop
