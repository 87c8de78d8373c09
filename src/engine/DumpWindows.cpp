// The dump of the notification centre's windows into the debug log.
#include "diagnostics/WindowDump.h"

#include "engine/NotificationMover.h"

namespace quillmoor {

void NotificationMover::dumpWindowsToLog() {
    WindowDump dump{std::string(rawValue(placement_)), std::nullopt, status_};
    if (appElement_) {
        dump.windows.emplace();
        for (const AXUIElement& window : notificationCenterWindows(*appElement_)) {
            const auto host = hosts_.find(window);
            dump.windows->push_back(
                {window, host != hosts_.end() ? host->second.lastKind.description() : "untracked"});
        }
    }
    writeWindowDump(log_, desktop_.accessibility, dump);
}

}  // namespace quillmoor
