#pragma once

#include <cstdint>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"

struct xcb_connection_t;

namespace quillmoor::linuxdesktop {

// Moves a notification daemon's banner windows through the X server itself, for when the
// daemon does not answer (stopped with SIGSTOP, hung): any client may configure an
// override-redirect window, also while its owner is stopped. A banner's window is the
// mapped override-redirect child of the root window whose _NET_WM_PID is the daemon's and
// whose geometry is the banner's frame. Every request waits for the X server, which answers
// at once.
class X11Windows {
  public:
    X11Windows() = default;
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // Moves the window of process `pid` that shows `frame` (root coordinates) so that the
    // frame's origin becomes `to`. False when there is no X server (DISPLAY unset, a
    // Wayland session) or no such window.
    bool move(ProcessId pid, const Rect& frame, Point to);

  private:
    bool connect();
    void disconnect();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t pidAtom_ = 0;
};

}  // namespace quillmoor::linuxdesktop
