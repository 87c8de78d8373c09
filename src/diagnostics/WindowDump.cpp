#include "diagnostics/WindowDump.h"

#include "diagnostics/ElementTreeDescription.h"

namespace quillmoor {

void writeWindowDump(DebugLog& log, Accessibility& ax, const WindowDump& dump) {
    // The dump is asked for explicitly, so it is written whatever the switch says. It runs to
    // its end before any other event, so no other message slips through meanwhile.
    const bool wasActive = log.debugLogActive();
    log.setDebugLogActive(true);
    if (dump.windows) {
        const auto& windows = *dump.windows;
        log.logDebug([&] {
            return "dump: " + std::to_string(windows.size()) + " window(s), placement " +
                   dump.placement;
        });
        for (std::size_t index = 0; index < windows.size(); ++index) {
            const auto settable = ax.isAttributeSettable(windows[index].window, ax::position);
            const bool isSettable = settable.ok() && settable.value;
            log.logDebug([&] {
                return "--- window " + std::to_string(index) + " kind=" + windows[index].kind +
                       " settable=" + (isSettable ? "true" : "false") + "\n" +
                       describeElementTree(ax, windows[index].window);
            });
        }
    } else {
        log.logDebug([&] { return "dump: not attached (" + dump.status + ")"; });
    }
    log.revealLogFile();
    log.setDebugLogActive(wasActive);
}

}  // namespace quillmoor
