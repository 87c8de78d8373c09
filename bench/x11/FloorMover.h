// The benchmark's floor: the least any mover can do. It hears a top-level window map or move
// and, when the window is a shown override-redirect window away from the top centre of the
// work area, moves it there with one ConfigureWindow: centred across, at the height it was
// given. It keeps no stack (one banner at a time is what it is for) and makes no round trip
// before moving; every such window is taken for a banner, as in the benchmark's desktop only
// the daemon shows any. A window a window manager frames (KDE Plasma's popups, under KWin) it
// moves as a pager does, asking the window manager. Windows made before it started (dunst
// keeps one for all its banners) it learns from the X server at its start.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <unordered_map>

#include "RootEvents.h"

namespace quillmoor::bench {

class FloorMover {
  public:
    explicit FloorMover(const RootEvents& x);

    void handle(const xcb_generic_event_t& event);

  private:
    struct Window {
        Box frame;
        bool overrideRedirect = false;
        bool mapped = false;
        std::optional<xcb_window_t> framed;  // the window a window manager's frame holds
    };
    void learnExisting();
    void place(xcb_window_t id, const Window& window);

    const RootEvents& x_;
    Box area_;
    xcb_atom_t moveResize_ = XCB_ATOM_NONE;
    std::unordered_map<xcb_window_t, Window> windows_;
};

}  // namespace quillmoor::bench
