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
// banners. A daemon is named by its process name. Its banners cannot be moved, in this
// order of precedence, when
//   - this program is not an X11 client (its Qt platform is not xcb), or the daemon is a
//     Wayland client (judged from its environment, else from the session);
//   - the daemon is known to keep its banners from being moved (KnownDaemons);
//   - the accessibility layer found its moves refused or without effect (setMovability);
//   - the daemon is not on the accessibility bus: a daemon of the table that should be there
//     is looked for when it is first asked about, one not in the table `busGrace` after that
//     (it may still be registering). Missing, it is looked for again every `busRecheck` (a
//     known daemon first `busGrace` after the miss) until it shows up.
// Reason observers are called through the scheduler, never from inside a call.
class LinuxBannerStatus final : public BannerProcessStatus {
  public:
    struct Probes {
        std::string qtPlatform;  // QGuiApplication::platformName()
        bool waylandSession = false;
        std::function<std::optional<std::string>(ProcessId)> name = linuxdesktop::processName;
        std::function<std::optional<Environment>(ProcessId)> environment = processEnvironment;
        // Whether the process has an application on the accessibility bus; a short call.
        std::function<bool(ProcessId)> onAccessibilityBus;
    };

    static constexpr Milliseconds busGrace{3000};
    static constexpr Milliseconds busRecheck{5000};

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
    struct BusCheck {
        bool onBus = true;  // assumed until a check says otherwise
        std::optional<MainThreadScheduler::TimerId> timer;
    };
    void checkBus(ProcessId pid, Milliseconds delay);
    bool isOnAccessibilityBus(ProcessId pid) const;
    void changed();

    MainThreadScheduler& scheduler_;
    Probes probes_;
    const DiagnosticSink& diagnostics_;
    bool reportedNoBus_ = false;
    std::set<ProcessId> refused_;
    std::map<ProcessId, BusCheck> busChecks_;
    std::optional<MainThreadScheduler::TimerId> pendingPost_;
    ChangeHandlers observers_;
};

}  // namespace quillmoor::linuxdesktop
