#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "app/StatusNotifierItem.h"

class QDBusServiceWatcher;
class QMenu;

namespace quillmoor::app {

// The program's icon in the desktop's status area, carrying the menu: a StatusNotifierItem
// where the panel speaks it (the panel then draws the menu its own way, on either click), else
// an X11 (XEmbed) status icon, whose clicks open the program's own menu. Where the desktop has
// no status area yet, the program keeps running and the icon appears once one is there: an
// X11 status area announces itself to every client when it starts, and a StatusNotifierWatcher
// takes its name on the session bus; those announcements are what is waited for, without
// looking again on a timer.
class StatusItem final : public QObject {
    Q_OBJECT
  public:
    explicit StatusItem(QMenu* menu, QObject* parent = nullptr);
    ~StatusItem() override;

    // The X11 status icon, made at its first use.
    QSystemTrayIcon& trayIcon();
    void setToolTip(const QString& toolTip);
    // Whether the icon is in a status area now.
    bool isInTray() const { return inTray_; }
    // Whether it is still waiting for a status area.
    bool isWaitingForTray() const { return !inTray_; }

    // Opens the menu beside the icon, where the status area tells where that is (an X11
    // one does, a StatusNotifierItem host does not); false, opening nothing, where it does not.
    bool openMenuAtIcon();

  private:
    class TrayAnnouncements;
    void lookAgainSoon();
    void showMenuAt(QPoint point);

    void showInTrayWhenAvailable();

    QMenu* menu_;
    // Made only where it is shown (or asked for): made where a StatusNotifierWatcher runs,
    // Qt's icon is one of its own on a second bus connection, which hears every banner's
    // NotificationClosed, shown or not.
    std::unique_ptr<QSystemTrayIcon> tray_;
    QString toolTip_ = QStringLiteral("Quillmoor");
    StatusNotifierItem* notifierItem_;
    std::unique_ptr<TrayAnnouncements> announcements_;
    QDBusServiceWatcher* watcherOwner_ = nullptr;
    bool inTray_ = false;
};

}  // namespace quillmoor::app
