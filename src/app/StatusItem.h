#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

namespace quillmoor::app {

// The program's icon in the desktop's status area, carrying the menu. Where the desktop has
// no status area yet, the program keeps running and the icon appears once one is there.
class StatusItem final : public QObject {
    Q_OBJECT
  public:
    // How often to look for a status area while there is none.
    static constexpr std::chrono::milliseconds trayCheckInterval{2000};

    explicit StatusItem(QMenu* menu, QObject* parent = nullptr);

    QSystemTrayIcon& trayIcon() { return tray_; }
    // Whether the icon is in a status area now.
    bool isInTray() const { return inTray_; }
    // Whether it is still waiting for a status area.
    bool isWaitingForTray() const { return trayCheck_.isActive(); }

  private:
    void showInTrayWhenAvailable();

    QMenu* menu_;
    QSystemTrayIcon tray_;
    QTimer trayCheck_;
    bool inTray_ = false;
};

}  // namespace quillmoor::app
