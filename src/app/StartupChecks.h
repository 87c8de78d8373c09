#pragma once

#include <optional>
#include <string>

namespace quillmoor::app {

// What start-up needs from the environment before any Qt object exists. Both read the process
// environment.

// What is missing for Qt to open a display, or none: X11's DISPLAY for the xcb platform, and
// DISPLAY or WAYLAND_DISPLAY when QT_QPA_PLATFORM names no platform. Platforms that need no
// display (offscreen, minimal) need nothing.
std::optional<std::string> missingDisplay();

// Settles which session bus the process uses, so that nothing in it (Qt, libdbus, libatspi)
// starts a bus of its own through the X server when there is none: DBUS_SESSION_BUS_ADDRESS,
// else the user's bus at $XDG_RUNTIME_DIR/bus where that socket exists, which is then written
// to DBUS_SESSION_BUS_ADDRESS. The address; none, with nothing changed, when there is neither.
std::optional<std::string> settleSessionBusAddress();

// The line that says there is no session bus.
std::string noSessionBusText();

}  // namespace quillmoor::app
