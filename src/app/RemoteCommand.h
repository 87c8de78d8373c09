#pragma once

#include "app/CommandLine.h"

namespace quillmoor::app {

// Carries out a command for the Quillmoor that runs in this session (--status, --placement,
// --quit) over the session bus, prints its answer on stdout or what went wrong on stderr, and
// answers the exit status: exitFailure when no Quillmoor runs, no session bus answers or the
// running one does not answer within bus::callTimeoutMs. Needs no display and never starts a
// Quillmoor or a bus. Makes the process's QCoreApplication from `argc` and `argv`.
int runRemoteCommand(const Command& command, int& argc, char** argv);

}  // namespace quillmoor::app
