#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;

namespace quillmoor::app {

// The program's icon in the desktop's status area, carrying the menu. Where the desktop has
// no status area yet, the program keeps running and the icon appears once one is there: an
// X11 status area announces itself to every client when it starts, and that announcement is
// what is waited for, without looking again on a timer.
class StatusItem final : public QObject {
    Q_OBJECT
  public:
    explicit StatusItem(QMenu* menu, QObject* parent = nullptr);
    ~StatusItem() override;

    QSystemTrayIcon& trayIcon() { return tray_; }
    // Whether the icon is in a status area now.
    bool isInTray() const { return inTray_; }
    // Whether it is still waiting for a status area.
    bool isWaitingForTray() const { return !inTray_; }

    // Opens the menu beside the icon, or at the pointer where the desktop does not say where
    // the icon is.
    void openMenu();

  private:
    class TrayAnnouncements;

    void showInTrayWhenAvailable();

    QMenu* menu_;
    QSystemTrayIcon tray_;
    std::unique_ptr<TrayAnnouncements> announcements_;
    bool inTray_ = false;
};

}  // namespace quillmoor::app
