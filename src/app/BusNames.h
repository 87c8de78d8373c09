#pragma once

#include <QLatin1StringView>

namespace quillmoor::app::bus {

// The session-bus name that makes a process the session's one Quillmoor, and the object and
// interface it serves there.
inline constexpr QLatin1StringView serviceName{"app.vellacott.Quillmoor"};
inline constexpr QLatin1StringView objectPath{"/app/vellacott/Quillmoor"};
inline constexpr QLatin1StringView interfaceName{"app.vellacott.Quillmoor1"};

// The longest wait for an answer from the bus or from another Quillmoor. Both answer at once
// when they are well; a hung one must not hold up a start or a command.
inline constexpr int callTimeoutMs = 2000;

}  // namespace quillmoor::app::bus
