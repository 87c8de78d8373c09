#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostics/DebugLog.h"
#include "platform/Accessibility.h"

namespace quillmoor {

// One notification-centre window as the engine knows it at the time of a dump.
struct DumpedWindow {
    AXUIElement window;
    std::string kind;  // the engine's last classification of it, or "untracked"
};

// What a dump shows: the windows while attached, else the status that says why not.
struct WindowDump {
    std::string placement;  // the placement's raw value
    std::optional<std::vector<DumpedWindow>> windows;
    std::string status;
};

// Writes a summary and every window's subtree to the debug log, whatever its switch says, then
// shows the log file; the switch is as it was afterwards. Only reads attributes and never
// fails: what cannot be read is written as such (settable=false, "?").
void writeWindowDump(DebugLog& log, Accessibility& ax, const WindowDump& dump);

}  // namespace quillmoor
