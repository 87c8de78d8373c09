// The dump of the notification centre's windows into the debug log.
#include <string>

#include "diagnostics/ElementTreeDescription.h"
#include "engine/NotificationMover.h"

namespace quillmoor {

void NotificationMover::dumpWindowsToLog() {
    // The dump is asked for explicitly, so it is written whatever the switch says. It runs to
    // its end before any other event, so no other message slips through meanwhile.
    const bool wasActive = log_.debugLogActive();
    log_.setDebugLogActive(true);
    if (appElement_) {
        const auto windows = notificationCenterWindows(*appElement_);
        log_.logDebug([&] {
            return "dump: " + std::to_string(windows.size()) + " window(s), placement " +
                   std::string(rawValue(placement_));
        });
        Accessibility& accessibility = desktop_.accessibility;
        for (std::size_t index = 0; index < windows.size(); ++index) {
            const AXUIElement& window = windows[index];
            const auto host = hosts_.find(window);
            const std::string kind =
                host != hosts_.end() ? host->second.lastKind.description() : "untracked";
            const auto settable = accessibility.isAttributeSettable(window, ax::position);
            const bool isSettable = settable.ok() && settable.value;
            log_.logDebug([&] {
                return "--- window " + std::to_string(index) + " kind=" + kind +
                       " settable=" + (isSettable ? "true" : "false") + "\n" +
                       describeElementTree(accessibility, window);
            });
        }
    } else {
        log_.logDebug([&] { return "dump: not attached (" + status_ + ")"; });
    }
    log_.revealLogFile();
    log_.setDebugLogActive(wasActive);
}

}  // namespace quillmoor
