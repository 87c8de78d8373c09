#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/BannerProcessStatus.h"
#include "platform/ChangeHandlers.h"
#include "platform/MainThreadScheduler.h"
#include "platform/linux/daemons/BannerMovability.h"
#include "platform/linux/daemons/BannerStatusWording.h"
#include "platform/linux/daemons/DaemonProcess.h"
#include "platform/linux/session/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// The status texts of a Linux desktop and what stands in the way of moving a daemon's
// banners. A daemon is named by its process name, or where that is a helper's (GNOME Shell's
// notifications run as gjs) by the desktop's (KnownDaemons). Its banners cannot be moved, in
// this order of precedence, when
//   - this program is not an X11 client (its Qt platform is not xcb), or the daemon is a
//     Wayland client (judged from its environment, else from the session);
//   - the daemon is known to keep its banners from being moved (KnownDaemons);
//   - the accessibility layer found its moves refused or without effect (setMovability).
// On X11 every daemon's banners are windows of the X server: whether the daemon is on the
// accessibility bus does not matter.
// Reason observers are called through the scheduler, never from inside a call.
class LinuxBannerStatus final : public BannerProcessStatus {
  public:
    struct Probes {
        std::string qtPlatform;  // QGuiApplication::platformName()
        bool waylandSession = false;
        std::function<std::optional<std::string>(ProcessId)> name = linuxdesktop::processName;
        std::function<std::optional<Environment>(ProcessId)> environment = processEnvironment;
    };

    // The missing accessibility bus is told to `diagnostics` once, as an error.
    LinuxBannerStatus(MainThreadScheduler& scheduler, Probes probes,
                      const DiagnosticSink& diagnostics);
    ~LinuxBannerStatus() override;
    LinuxBannerStatus(const LinuxBannerStatus&) = delete;
    LinuxBannerStatus& operator=(const LinuxBannerStatus&) = delete;

    // The accessibility layer's finding about moving the banners of process `pid`.
    void setMovability(ProcessId pid, BannerMovability movability);

    // What stands in the way of moving the banners of process `pid` now.
    BannerObstacle obstacle(ProcessId pid);

    std::string processName(ProcessId pid) override;
    std::string accessRequiredText() override;
    std::string notRunningText() override;
    std::string observerFailedText(ProcessId pid) override;
    std::string watchingText(ProcessId pid) override;
    std::string ownPlacementText(std::optional<ProcessId> pid) override;
    std::optional<std::string> immovableReason(ProcessId pid) override;
    std::unique_ptr<SystemObserverToken> addReasonObserver(std::function<void()> handler) override;

  private:
    // The name of the process's executable.
    std::string executableName(ProcessId pid);
    void changed();

    MainThreadScheduler& scheduler_;
    Probes probes_;
    const DiagnosticSink& diagnostics_;
    bool reportedNoBus_ = false;
    std::set<ProcessId> refused_;
    std::optional<MainThreadScheduler::TimerId> pendingPost_;
    ChangeHandlers observers_;
};

}  // namespace quillmoor::linuxdesktop
