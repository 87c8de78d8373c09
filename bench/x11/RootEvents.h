// What the benchmark's raw X11 clients share: a connection that hears every top-level
// window of the screen come, move and go (SubstructureNotify on the root window), the
// screen's work area, and a loop that hands each event over with the monotonic time it was
// read, until standard input closes. Plain xcb, no toolkit, so that nothing but the X
// server stands between a window's change and the moment it is seen.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillmoor::bench {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// CLOCK_MONOTONIC in nanoseconds: the clock Python's time.monotonic() reads.
[[nodiscard]] std::int64_t monotonicNanoseconds();

class RootEvents {
  public:
    // Connects to $DISPLAY and selects SubstructureNotify on the root window; the selection
    // is in force when this returns. Empty when there is no X server to talk to.
    [[nodiscard]] static std::optional<RootEvents> open();

    RootEvents(RootEvents&& other) noexcept;
    RootEvents& operator=(RootEvents&&) = delete;
    RootEvents(const RootEvents&) = delete;
    RootEvents& operator=(const RootEvents&) = delete;
    ~RootEvents();

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The first _NET_WORKAREA rectangle when a window manager published one, else the
    // whole screen.
    [[nodiscard]] Box workArea() const;

    // The window a window manager's frame `frame` (a child of the root) holds: the innermost
    // first child, a level or two down (KWin puts a wrapper between them); none for a window
    // that holds none. Waits for the X server.
    [[nodiscard]] std::optional<xcb_window_t> framedWindow(xcb_window_t frame) const;

    using Handler = std::function<void(const xcb_generic_event_t&, std::int64_t)>;
    // Calls `handle` for every event that waits, with the time it was read from the socket
    // (the events of one read share it), without waiting for more. False when the X
    // connection broke.
    bool takeIn(const Handler& handle);
    // Calls `handle` for every event as it arrives (takeIn) until standard input reaches its
    // end (the caller's way to say stop); `idle` runs whenever no event waits. False when the
    // X connection broke.
    bool run(const Handler& handle, const std::function<void()>& idle);

  private:
    RootEvents(xcb_connection_t* connection, xcb_window_t root, Box screen)
        : connection_(connection), root_(root), screen_(screen) {}

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Box screen_;
};

}  // namespace quillmoor::bench
