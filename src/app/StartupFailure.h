#pragma once

#include <string>

namespace quillmoor {
class DebugLog;
}

namespace quillmoor::app {

// Says why the program cannot start: one line "quillmoor: <message>" on stderr, an error in
// the journal, and a record in the debug log when the stored "Debug Logging" switch is on.
// Needs no Qt object, so it serves before the application exists; never fails to the caller.
void reportStartupFailure(const std::string& message);

// Says why the running program has to end, the same way: one line "quillmoor: <message>" on
// stderr, an error in the journal, and a record in the debug log while it is on. Never fails
// to the caller.
void reportRunningFailure(DebugLog& log, const std::string& message);

}  // namespace quillmoor::app
