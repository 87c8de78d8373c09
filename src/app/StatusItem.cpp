#include "app/StatusItem.h"

#include <QCursor>
#include <QMenu>

#include "app/Symbols.h"

namespace quillmoor::app {

StatusItem::StatusItem(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu), tray_(this) {
    tray_.setIcon(app::trayIcon());
    tray_.setToolTip(QStringLiteral("Quillmoor"));
    tray_.setContextMenu(menu_);
    // A click opens the same menu as a right click, as a status-area menu should.
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger && !menu_->isVisible()) {
            menu_->popup(QCursor::pos());
        }
    });

    trayCheck_.setInterval(trayCheckInterval);
    connect(&trayCheck_, &QTimer::timeout, this, [this] { showInTrayWhenAvailable(); });
    showInTrayWhenAvailable();
}

void StatusItem::showInTrayWhenAvailable() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        trayCheck_.start();
        return;
    }
    trayCheck_.stop();
    // Shown afresh, so that an icon asked for before the status area existed is placed now.
    tray_.hide();
    tray_.show();
    inTray_ = true;
}

}  // namespace quillmoor::app
