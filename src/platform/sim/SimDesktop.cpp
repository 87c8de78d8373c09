/*
 * Wires the simulated services into one Desktop and adds or removes the notification centre's
 * process. The bundle is built last, after the services it is given.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <string>

namespace quillmoor::sim {

SimDesktop::SimDesktop(std::filesystem::path home)
    : folders(std::move(home)), desktop_{accessibility, workspace,     screens,   settings,
                                         loginItems,    notifications, systemLog, bundle,
                                         folders,       scheduler,     scheduler, bannerProcess,
                                         placementMeans} {
    accessibility.setScheduler(&scheduler);
    // The dock takes y 0 to 70 and the menu bar 875 to 900, so y grows upwards here.
    screens.list.push_back(Screen{Rect::make(0, 0, 1440, 900), Rect::make(0, 70, 1440, 805)});
}

SimElement& SimDesktop::launchNotificationCenter(ProcessId pid) {
    workspace.applications.push_back(
        RunningApplication{std::string(notificationCenterBundleIdentifier), pid});
    return accessibility.application(pid);
}

void SimDesktop::quitNotificationCenter() {
    // Only the process list changes; the accessibility tree stays, and relaunching with the same
    // pid returns the same element.
    std::erase_if(workspace.applications, [](const RunningApplication& app) {
        return app.bundleIdentifier == notificationCenterBundleIdentifier;
    });
}

}  // namespace quillmoor::sim
