#pragma once

namespace quillmoor::app {

// The program without a command: the session's one Quillmoor in the status area, until it
// quits. In this order, before the engine starts or any banner is touched: termination
// signals are caught, the display and the session bus are checked, and the session's
// Quillmoor name is claimed on the bus. A start that finds a Quillmoor already running asks
// that one to show itself, says so in one line on stderr and ends. The exit status:
// exitSuccess, or exitFailure when the program cannot start (said on stderr, in the journal and
// in the debug log when that is on).
int runTrayApplication(int& argc, char** argv);

}  // namespace quillmoor::app
