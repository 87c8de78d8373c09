#pragma once

#include <string>

namespace quillmoor::app {

// Says why the program cannot start: one line "quillmoor: <message>" on stderr, an error in
// the journal, and a record in the debug log when the stored "Debug Logging" switch is on.
// Needs no Qt object, so it serves before the application exists; never fails to the caller.
void reportStartupFailure(const std::string& message);

}  // namespace quillmoor::app
