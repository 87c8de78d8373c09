#pragma once

#include <filesystem>
#include <memory>

#include "platform/Desktop.h"
#include "platform/linux/atspi/AtspiClient.h"
#include "platform/linux/banners/LinuxAccessibility.h"
#include "platform/linux/daemons/LinuxBannerStatus.h"
#include "platform/linux/desktops/LinuxPlacementMeans.h"
#include "platform/linux/screens/QtScreens.h"
#include "platform/linux/session/DBusNotificationCenter.h"
#include "platform/linux/session/Diagnostics.h"
#include "platform/linux/session/JournalSystemLog.h"
#include "platform/linux/session/LinuxBundle.h"
#include "platform/linux/session/LinuxWorkspace.h"
#include "platform/linux/session/QtMainThreadScheduler.h"
#include "platform/linux/xdg/IniSettingsStore.h"
#include "platform/linux/xdg/XdgAutostart.h"
#include "platform/linux/xdg/XdgUserFolders.h"

namespace quillmoor::linuxdesktop {

// The real desktop of an X11 session: owns every platform service and hands them out as one
// Desktop. Make it on the main thread after the QGuiApplication (or QApplication), and keep
// it until everything that was given the Desktop is gone.
//
// Wayland sessions do not let one client move another's windows; this is for X11 (Qt's xcb
// platform). Elsewhere, and for daemons whose banners cannot be moved, the status says so
// (LinuxBannerStatus).
class LinuxDesktop {
  public:
    struct Options {
        std::filesystem::path settingsFile = IniSettingsStore::defaultPath();
        std::filesystem::path autostartEntry = XdgAutostart::defaultEntryPath();
        // The program an autostart entry starts; the running executable when empty.
        std::filesystem::path executable;
        AtspiClient::Settings accessibilityCalls{};
        // The application's info dictionary; the build's version when none.
        std::optional<InfoDictionary> info;
    };

    LinuxDesktop();
    explicit LinuxDesktop(Options options);
    ~LinuxDesktop();
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    const Desktop& desktop() const { return desktop_; }

    // Where the layer's own troubles go; by default errors reach the system log.
    void setDiagnostics(DiagnosticSink sink);

    LinuxAccessibility& accessibility() { return *accessibility_; }
    LinuxWorkspace& workspace() { return *workspace_; }
    QtScreens& screens() { return *screens_; }
    IniSettingsStore& settings() { return *settings_; }
    // The status texts, and where the accessibility layer reports how moves of a daemon's
    // banners went (setMovability).
    LinuxBannerStatus& bannerStatus() { return *bannerStatus_; }
    XdgAutostart& loginItems() { return *loginItems_; }
    LinuxPlacementMeans& placementMeans() { return *placementMeans_; }
    QtMainThreadScheduler& scheduler() { return *scheduler_; }

    // Writes what the settings store still keeps unsaved (the learned banner geometry waits
    // for a pause in banners), for a process that ends at once instead of the orderly way (its
    // X server has gone). A file that cannot be written is reported to the diagnostics, as
    // any save.
    void saveSettings() { settings_->saveNow(); }

  private:
    void screensChanged();

    DiagnosticSink diagnostics_;
    std::unique_ptr<QtMainThreadScheduler> scheduler_;
    std::unique_ptr<JournalSystemLog> systemLog_;
    std::unique_ptr<AtspiClient> client_;
    std::unique_ptr<QtScreens> screens_;
    std::unique_ptr<LinuxAccessibility> accessibility_;
    std::unique_ptr<LinuxWorkspace> workspace_;
    std::unique_ptr<IniSettingsStore> settings_;
    std::unique_ptr<XdgAutostart> loginItems_;
    std::unique_ptr<DBusNotificationCenter> notifications_;
    std::unique_ptr<LinuxBundle> bundle_;
    std::unique_ptr<XdgUserFolders> folders_;
    std::unique_ptr<LinuxBannerStatus> bannerStatus_;
    std::unique_ptr<LinuxPlacementMeans> placementMeans_;
    Desktop desktop_;
};

}  // namespace quillmoor::linuxdesktop
