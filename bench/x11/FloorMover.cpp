/*
 * Keeps a record of each top-level window it hears of and centres the shown ones across the work
 * area. The constructor reads the work area once and records the windows that already exist; after
 * that handle() updates the records from X events, and map and configure events go on to place(),
 * which decides whether to send a move. The root's events must be selected before construction, or
 * a window made during the first look could be missed. A move does not touch the record: the
 * ConfigureNotify it causes does, and place() then finds the window at its target and stops.
 */
#include "FloorMover.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace quillmoor::bench {

FloorMover::FloorMover(const RootEvents& x) : x_(x), area_(x.workArea()) {
    constexpr std::string_view moveResizeName = "_NET_MOVERESIZE_WINDOW";
    xcb_connection_t* connection = x.connection();
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> moveResize{
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, moveResizeName.size(), moveResizeName.data()), nullptr),
        &std::free};
    // Without a reply the atom stays XCB_ATOM_NONE, and place() falls back to configuring the
    // window directly.
    if (moveResize) {
        moveResize_ = moveResize->atom;
    }
    learnExisting();
}

void FloorMover::learnExisting() {
    // A daemon may keep its windows between banners (dunst's one window, Plasma's popups):
    // made before this mover started, they come with no CreateNotify. The root's selection
    // is in force already, so what changes after this look arrives as events.
    xcb_connection_t* connection = x_.connection();
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree{
        xcb_query_tree_reply(connection, xcb_query_tree(connection, x_.root()), nullptr),
        &std::free};
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t id = children[i];
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes{
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                            nullptr),
            &std::free};
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry{
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr),
            &std::free};
        if (!attributes || !geometry) {
            continue;  // gone meanwhile
        }
        Window window{Box{geometry->x, geometry->y, geometry->width, geometry->height},
                      attributes->override_redirect != 0,
                      attributes->map_state == XCB_MAP_STATE_VIEWABLE, std::nullopt};
        // Only a window that is not override-redirect can be framed by a window manager, so the
        // extra queries are spared for the others.
        if (window.mapped && !window.overrideRedirect) {
            window.framed = x_.framedWindow(id);
        }
        windows_[id] = window;
    }
}

void FloorMover::place(xcb_window_t id, const Window& window) {
    const Box& f = window.frame;
    // Left alone are hidden windows, managed ones with no inner window found, and those at most
    // one pixel wide or high.
    if (!window.mapped || (!window.overrideRedirect && !window.framed) || f.width <= 1 ||
        f.height <= 1) {
        return;
    }
    // In a work area at x 0 and 1440 wide, a 454 wide banner goes to (1440 - 454) / 2 = 493. A
    // window wider than the area gets a target left of it.
    const int targetX = area_.x + (area_.width - f.width) / 2;
    // This ends the exchange: without it each move's own ConfigureNotify would cause another move.
    if (f.x == targetX) {
        return;
    }
    xcb_connection_t* connection = x_.connection();
    // A negative coordinate keeps its bit pattern in the cast, and the receiver reads it as signed
    // again.
    const std::uint32_t position[] = {static_cast<std::uint32_t>(targetX),
                                      static_cast<std::uint32_t>(f.y)};
    if (window.framed && moveResize_ != XCB_ATOM_NONE) {
        // Static gravity: the position is the framed window's own; a pager's request.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = *window.framed;
        message.type = moveResize_;
        // Gravity 10 is static, bits 8 and 9 say that x and y are given, and 2 in bits 12 up names
        // a pager as the source: 0x230A in all. Width and height are not flagged, so their zeros
        // are ignored.
        message.data.data32[0] = 10U | (1U << 8) | (1U << 9) | (2U << 12);
        message.data.data32[1] = position[0];
        message.data.data32[2] = position[1];
        // Sent to the root with the redirect mask, which the window manager holds, so that it
        // receives the request.
        xcb_send_event(connection, 0, x_.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    }
    // xcb buffers requests; without the flush the move could wait there while the caller's loop
    // sleeps.
    xcb_flush(connection);
}

void FloorMover::handle(const xcb_generic_event_t& event) {
    // The top bit marks events sent by another client; masking it handles them like the server's
    // own.
    switch (event.response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            windows_[e.window] = Window{Box{e.x, e.y, e.width, e.height}, e.override_redirect != 0,
                                        false, std::nullopt};
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (auto it = windows_.find(e.window); it != windows_.end()) {
                it->second.mapped = true;
                // Taken again here, as the attribute can change between creation and mapping.
                it->second.overrideRedirect = e.override_redirect != 0;
                if (e.override_redirect == 0) {
                    it->second.framed = x_.framedWindow(e.window);
                }
                place(e.window, it->second);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (auto it = windows_.find(e.window); it != windows_.end()) {
                // A resize also recentres: a banner growing from 454 to 500 in a 1440 wide area
                // goes from 493 to 470.
                it->second.frame = Box{e.x, e.y, e.width, e.height};
                place(e.window, it->second);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            if (auto it = windows_.find(e.window); it != windows_.end()) {
                // The record stays, because the same window may be mapped again without a new
                // CreateNotify.
                it->second.mapped = false;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            windows_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            break;
        // Errors of the unchecked move requests, say for a window just destroyed, also arrive as
        // events, with type 0, and are dropped here.
        default:
            break;
    }
}

}  // namespace quillmoor::bench
