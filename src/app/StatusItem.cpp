#include "app/StatusItem.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <functional>

#include "app/Artwork.h"
#include "platform/linux/x11/XcbAtom.h"

namespace quillmoor::app {

// An X11 status area that starts takes the selection _NET_SYSTEM_TRAY_S<screen> and tells
// every client with a MANAGER client message on the root window, which Qt's connection
// receives. Nothing is watched on other platforms.
class StatusItem::TrayAnnouncements final : public QAbstractNativeEventFilter {
  public:
    explicit TrayAnnouncements(std::function<void()> arrived) : arrived_(std::move(arrived)) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr) {
            return;
        }
        manager_ = linuxdesktop::internAtom(x11->connection(), "MANAGER");
        if (manager_ == XCB_ATOM_NONE) {
            return;
        }
        qGuiApp->installNativeEventFilter(this);
    }

    ~TrayAnnouncements() override {
        if (manager_ != XCB_ATOM_NONE) {
            qGuiApp->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type == manager_) {
            arrived_();
        }
        return false;  // Qt reacts to it as well
    }

  private:
    std::function<void()> arrived_;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
};

StatusItem::StatusItem(QMenu* menu, QObject* parent)
    : QObject(parent),
      menu_(menu),
      notifierItem_(new StatusNotifierItem(
          menu, app::trayIcon(), [this](QPoint point) { showMenuAt(point); }, this)) {
    announcements_ = std::make_unique<TrayAnnouncements>([this] { lookAgainSoon(); });
    // A StatusNotifierWatcher that starts (again: a panel restarting) takes its name; Qt's
    // icon registers with it on its own.
    watcherOwner_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                            QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcherOwner_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this] { lookAgainSoon(); });
    showInTrayWhenAvailable();
}

void StatusItem::lookAgainSoon() {
    // Once Qt has seen the announcement too.
    QMetaObject::invokeMethod(
        this, [this] { showInTrayWhenAvailable(); }, Qt::QueuedConnection);
}

StatusItem::~StatusItem() = default;

QSystemTrayIcon& StatusItem::trayIcon() {
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>(app::trayIcon());
        tray_->setToolTip(toolTip_);
        tray_->setContextMenu(menu_);
        // A click opens the same menu as a right click, as a status-area menu should.
        connect(tray_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    if (r == QSystemTrayIcon::Trigger) {
                        showMenuAt(QCursor::pos());
                    }
                });
    }
    return *tray_;
}

void StatusItem::setToolTip(const QString& toolTip) {
    toolTip_ = toolTip;
    if (tray_) {
        tray_->setToolTip(toolTip);
    }
    notifierItem_->setToolTip(toolTip);
}

void StatusItem::showMenuAt(QPoint point) {
    if (!menu_->isVisible()) {
        menu_->popup(point.isNull() ? QCursor::pos() : point);
    }
}

void StatusItem::showInTrayWhenAvailable() {
    // A panel that speaks StatusNotifierItem gets the item (and never Qt's own icon, which
    // would be a second one); others get the X11 icon.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus != nullptr &&
        bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        if (tray_) {
            tray_->hide();
        }
        notifierItem_->registerWithWatcher([this](bool taken) {
            inTray_ = taken;
            if (!taken && QSystemTrayIcon::isSystemTrayAvailable()) {
                inTray_ = true;
                trayIcon().show();
            }
        });
        return;
    }
    inTray_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (!inTray_) {
        return;
    }
    // Shown afresh, so that an icon asked for before the status area existed is placed now.
    QSystemTrayIcon& tray = trayIcon();
    tray.hide();
    tray.show();
}

bool StatusItem::openMenuAtIcon() {
    const QRect icon = tray_ ? tray_->geometry() : QRect();
    if (!inTray_ || !icon.isValid()) {
        return false;
    }
    menu_->popup(icon.bottomLeft());
    return true;
}

}  // namespace quillmoor::app
