/*
 * Owns one connection to the X server and hands the events of the root's direct children to a
 * handler. open() returns an object only once the server has accepted the event selection, so what
 * happens to those windows afterwards is reported. A caller either lets run() wait on the socket
 * and standard input, or calls takeIn() from its own loop when the socket is readable. workArea()
 * and framedWindow() wait for replies on the same connection.
 */
#include "RootEvents.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

namespace quillmoor::bench {

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying, so the product does not overflow: 2 s and 5 ns give
    // 2000000005.
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::optional<RootEvents> RootEvents::open() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that too must be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_screen_t& screen = *screens.data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(connection, screen.root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for the check is what puts the selection in force before open() returns;
    // FloorMover's look at existing windows relies on it.
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error{
            xcb_request_check(connection, selected), &std::free};
        error) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return RootEvents(connection, screen.root,
                      Box{0, 0, screen.width_in_pixels, screen.height_in_pixels});
}

RootEvents::RootEvents(RootEvents&& other) noexcept
    : connection_(other.connection_), root_(other.root_), screen_(other.screen_) {
    // Leaves the source without a connection, so that only one destructor disconnects.
    other.connection_ = nullptr;
}

RootEvents::~RootEvents() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

Box RootEvents::workArea() const {
    constexpr std::string_view name = "_NET_WORKAREA";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom{
        xcb_intern_atom_reply(connection_,
                              xcb_intern_atom(connection_, 1, name.size(), name.data()), nullptr),
        &std::free};
    // The atom is asked for only if it exists; if nobody has made it, no work area is published
    // and the whole screen serves.
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return screen_;
    }
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value{
        xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free};
    // An unset property answers with format 0. Four 32-bit values, 16 bytes, are needed: x, y,
    // width and height.
    if (!value || value->format != 32 || xcb_get_property_value_length(value.get()) < 16) {
        return screen_;
    }
    const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
    return Box{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
               static_cast<int>(area[3])};
}

// Follows the first child down at most three levels and returns the deepest window reached. If A
// holds B and B holds a childless C, the answer for A is C; a window without children gives
// nullopt. Each level costs a round trip.
std::optional<xcb_window_t> RootEvents::framedWindow(xcb_window_t frame) const {
    std::optional<xcb_window_t> inner;
    xcb_window_t at = frame;
    for (int depth = 0; depth < 3; ++depth) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree{
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, at), nullptr),
            &std::free};
        if (!tree || xcb_query_tree_children_length(tree.get()) == 0) {
            break;
        }
        at = xcb_query_tree_children(tree.get())[0];
        inner = at;
    }
    return inner;
}

bool RootEvents::takeIn(const Handler& handle) {
    // One read of the socket brings every event the server had for this client at the time;
    // they share its time of receipt, which also tells the caller that they arrived together
    // (a daemon's re-stack of several windows, say).
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Taken once per batch: the inner loop empties xcb's queue without reading the socket, and
        // the outer one reads again. The event is freed after the handler returns, so a handler
        // must not keep it.
        const std::int64_t received = monotonicNanoseconds();
        do {
            handle(*event, received);
            std::free(event);
        } while ((event = xcb_poll_for_queued_event(connection_)) != nullptr);
    }
    return xcb_connection_has_error(connection_) == 0;
}

// Returns true when standard input ends and false when the connection breaks.
bool RootEvents::run(const Handler& handle, const std::function<void()>& idle) {
    pollfd watched[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                         {STDIN_FILENO, POLLIN, 0}};
    while (true) {
        // Events are drained before each wait because xcb may already hold some in its queue, and
        // poll would not report those.
        if (!takeIn(handle)) {
            return false;
        }
        idle();
        // A signal can interrupt the wait; the round then starts again.
        if (poll(watched, 2, -1) < 0) {
            continue;
        }
        // A closed pipe may report POLLHUP without POLLIN. Reading then gives 0 and ends the loop,
        // while real input is discarded.
        if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                return true;
            }
        }
    }
}

}  // namespace quillmoor::bench
