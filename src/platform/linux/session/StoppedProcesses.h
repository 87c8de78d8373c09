#pragma once

#include <map>

#include "platform/Accessibility.h"

namespace quillmoor::linuxdesktop {

// Whether a process is stopped by a signal or a tracer, from the state field of /proc/PID/stat.
// Asked before calls into a daemon and before every batch of moves, so each process's file is
// opened once and read afresh each time: the kernel writes the line anew on every read from
// its start, and an open file costs no path lookup. The file of a process that ended reads
// nothing, so a new process with the same id is never taken for the old one.
class StoppedProcesses {
  public:
    StoppedProcesses() = default;
    ~StoppedProcesses();
    StoppedProcesses(const StoppedProcesses&) = delete;
    StoppedProcesses& operator=(const StoppedProcesses&) = delete;

    bool isStopped(ProcessId pid);

  private:
    // Files kept open; more processes than this are not followed at once.
    static constexpr std::size_t maxOpen = 16;
    std::map<ProcessId, int> files_;
};

}  // namespace quillmoor::linuxdesktop
