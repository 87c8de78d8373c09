#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "app/MenuStyle.h"
#include "app/SharedEngine.h"
#include "engine/Placement.h"

class QAction;
class QActionGroup;
class QMenu;

namespace quillmoor::app {

// The tray menu: the engine's status, the way to the accessibility settings while access is
// missing, the nine placements, the two switches and the program's actions. It keeps no
// state of its own: every value shown is read from the shared mover, every change goes
// through the mover's setters, and the menu follows each change of the mover's observable
// properties, also those the mover makes itself.
class MenuBarContentView final : public QObject {
    Q_OBJECT
  public:
    // Opens a window scene by its identifier ("about").
    using OpenWindow = std::function<void(const QString& identifier)>;
    // Ends the application the orderly way.
    using Terminate = std::function<void()>;

    // Asks for the shared mover, which makes it if this is its first use.
    MenuBarContentView(SharedEngine& shared, OpenWindow openWindow, Terminate terminate,
                       QObject* parent = nullptr);
    ~MenuBarContentView() override;

    QMenu* menu() const { return menu_.get(); }

    // A long status takes up to this many lines of this many characters.
    static constexpr std::size_t statusWidth = 44;
    static constexpr std::size_t maxStatusLines = 6;

    // The entries, for the tray and for tests.
    QAction* statusLine() const { return statusLines_.front(); }
    // Whether `action` is one of the status's lines.
    bool isStatusLine(const QAction* action) const;
    QAction* openAccessibilitySettings() const { return openSettings_; }
    QAction* offer() const { return offer_; }
    QAction* placementEntry(Placement placement) const;
    QAction* showTestNotification() const { return showTestNotification_; }
    QAction* launchAtLogin() const { return launchAtLogin_; }
    QAction* debugLogging() const { return debugLogging_; }
    QAction* dumpWindows() const { return dumpWindows_; }
    QAction* showLogFile() const { return showLogFile_; }
    QAction* about() const { return about_; }
    QAction* quit() const { return quit_; }

    // What the icon's tooltip says: where banners go and the status.
    QString summary() const;

  Q_SIGNALS:
    void summaryChanged(const QString& summary);

  private:
    void build();
    void addPlacementPicker();
    // Shows the mover's current values.
    void refresh();

    SharedEngine& shared_;
    std::shared_ptr<NotificationMover> mover_;
    OpenWindow openWindow_;
    Terminate terminate_;
    NotificationMover::ListenerId listener_ = 0;

    MenuStyle style_;  // outlives the menu that draws with it
    std::unique_ptr<QMenu> menu_;
    std::array<QAction*, maxStatusLines> statusLines_{};
    QAction* openSettings_ = nullptr;
    QAction* offer_ = nullptr;
    QActionGroup* placements_ = nullptr;
    std::array<QAction*, allPlacements.size()> placementEntries_{};
    QAction* showTestNotification_ = nullptr;
    QAction* launchAtLogin_ = nullptr;
    QAction* debugLogging_ = nullptr;
    QAction* dumpWindows_ = nullptr;
    QAction* showLogFile_ = nullptr;
    QAction* about_ = nullptr;
    QAction* quit_ = nullptr;
    QString summary_;
};

}  // namespace quillmoor::app
