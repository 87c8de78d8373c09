#pragma once

#include <filesystem>
#include <string_view>

#include "platform/Desktop.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimBannerProcessStatus.h"
#include "platform/sim/SimPlacementMeans.h"
#include "platform/sim/SimScheduler.h"
#include "platform/sim/SimServices.h"

namespace quillmoor::sim {

inline constexpr ProcessId defaultNotificationCenterPid = 501;

// A whole desktop in memory: every platform service, steered by tests. Starts with one
// 1440x900 screen (visible frame less a 25-point menu bar and a 70-point dock), trust granted,
// no notification centre running, and the given home folder.
class SimDesktop {
  public:
    explicit SimDesktop(std::filesystem::path home);

    const Desktop& desktop() const { return desktop_; }

    // Lists a notification-centre process (bundle "com.apple.notificationcenterui") among the
    // running applications and returns its application element.
    SimElement& launchNotificationCenter(ProcessId pid = defaultNotificationCenterPid);
    // Takes every notification-centre process off the running applications.
    void quitNotificationCenter();

    SimAccessibility accessibility;
    SimWorkspace workspace;
    SimScreens screens;
    SimSettings settings;
    SimLoginItems loginItems;
    SimScheduler scheduler;
    SimNotificationCenter notifications{scheduler};
    SimSystemLog systemLog;
    SimBundle bundle;
    SimFolders folders;
    SimBannerProcessStatus bannerProcess;
    SimPlacementMeans placementMeans;

  private:
    Desktop desktop_;
};

}  // namespace quillmoor::sim
