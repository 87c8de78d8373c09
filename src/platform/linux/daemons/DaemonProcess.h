#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"

namespace quillmoor::linuxdesktop {

using Environment = std::map<std::string, std::string>;

// Whether no process has that id any more.
bool processIsGone(ProcessId pid);

// The name the user knows a process by: its executable's name from /proc/PID/cmdline when
// /proc/PID/comm (cut to 15 characters by the kernel) is the start of it, else comm. None
// when the process is gone or cannot be read. Made fit to show: at most 48 characters (then
// "…"), control characters as '?'.
std::optional<std::string> processName(ProcessId pid);

// The arguments a process was started with, its program first (/proc/PID/cmdline); none when
// it cannot be read.
std::optional<std::vector<std::string>> processArguments(ProcessId pid);

// The environment a process started with (/proc/PID/environ); none when it cannot be read,
// as for another user's process.
std::optional<Environment> processEnvironment(ProcessId pid);

// Whether a program with this environment talks to the display as a Wayland client: a
// toolkit told to use Wayland (GDK_BACKEND, QT_QPA_PLATFORM), or a Wayland display in reach
// without a toolkit told to use X11 (toolkits prefer Wayland where it is there). Without
// the environment, whether the session is a Wayland one decides.
bool isWaylandClient(const std::optional<Environment>& environment, bool waylandSession);

// Whether this process runs in a Wayland session: WAYLAND_DISPLAY is set and
// XDG_SESSION_TYPE is "wayland".
bool inWaylandSession();

}  // namespace quillmoor::linuxdesktop
