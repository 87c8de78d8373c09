#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Accessibility.h"
#include "platform/Workspace.h"

namespace quillmoor {

// What the platform knows about the process that shows the desktop's notification banners,
// and the engine's status texts in the platform's own words (each names that process the way
// the user knows it).
//
// Failure: none of the calls fails. A process the platform cannot learn anything about (gone,
// unreadable) still gets texts, with a generic name, and no reason: the engine then tries to
// move its banners and reports what the accessibility service answers.
class BannerProcessStatus {
  public:
    virtual ~BannerProcessStatus() = default;

    // The name the user knows process `pid` by, for the debug log.
    virtual std::string processName(ProcessId pid) = 0;

    // The status while the accessibility service is not available to this process.
    virtual std::string accessRequiredText() = 0;
    // The status when no banner process runs.
    virtual std::string notRunningText() = 0;
    // The status when observing process `pid` failed.
    virtual std::string observerFailedText(ProcessId pid) = 0;
    // The status while the engine watches process `pid` and can move its banners.
    virtual std::string watchingText(ProcessId pid) = 0;
    // How the menu marks the placement that leaves banners where process `pid` (none: the
    // one the engine would watch is not known) shows them itself, after the placement's name.
    virtual std::string ownPlacementText(std::optional<ProcessId> pid) = 0;

    // Why the banners of process `pid` cannot be moved, as the one-line status to show in
    // place of the watching text (what is true, and where the user places the banners where
    // the process can do that itself); none when nothing is known against moving them. While
    // a reason is given the engine attempts no move on that process's windows.
    virtual std::optional<std::string> immovableReason(ProcessId pid) = 0;

    // Calls `handler` on the main thread whenever an answer of immovableReason may have
    // changed, until the token is destroyed. Never called from inside a call of this
    // interface.
    virtual std::unique_ptr<SystemObserverToken> addReasonObserver(
        std::function<void()> handler) = 0;
};

}  // namespace quillmoor
