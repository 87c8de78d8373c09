// quillmoor_x11_floor: the least any mover can do, as the floor the banner benchmark
// measures Quillmoor against. It hears a top-level window map or move through
// SubstructureNotify on the root and, when the window is a shown override-redirect window
// away from the top centre of the work area, moves it there with one ConfigureWindow: centred
// across, at the height it was given. It keeps no stack (one banner at a time is what it is
// for) and makes no round trip before moving; every such window is taken for a banner, as
// in the benchmark's desktop only the daemon shows any. A window a window manager frames
// (KDE Plasma's popups, under KWin) it moves as a pager does, asking the window manager.
// Prints "ready" once the watch is in force; stops when standard input closes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "RootEvents.h"

namespace {

using quillmoor::bench::Box;
using quillmoor::bench::RootEvents;

struct Window {
    Box frame;
    bool overrideRedirect = false;
    bool mapped = false;
    std::optional<xcb_window_t> framed;  // the window a window manager's frame holds
};

}  // namespace

int main() {
    std::optional<RootEvents> x = RootEvents::open();
    if (!x) {
        std::fprintf(stderr, "quillmoor_x11_floor: cannot open the X display\n");
        return 1;
    }
    xcb_connection_t* connection = x->connection();
    const Box area = x->workArea();
    constexpr std::string_view moveResizeName = "_NET_MOVERESIZE_WINDOW";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> moveResize{
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, moveResizeName.size(), moveResizeName.data()), nullptr),
        &std::free};
    std::printf("ready\n");
    std::fflush(stdout);

    std::unordered_map<xcb_window_t, Window> windows;
    const auto place = [&](xcb_window_t id, Window& window) {
        const Box& f = window.frame;
        if (!window.mapped || (!window.overrideRedirect && !window.framed) || f.width <= 1 ||
            f.height <= 1) {
            return;
        }
        const int targetX = area.x + (area.width - f.width) / 2;
        if (f.x == targetX) {
            return;
        }
        const std::uint32_t position[] = {static_cast<std::uint32_t>(targetX),
                                          static_cast<std::uint32_t>(f.y)};
        if (window.framed && moveResize) {
            // Static gravity: the position is the framed window's own; a pager's request.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = *window.framed;
            message.type = moveResize->atom;
            message.data.data32[0] = 10U | (1U << 8) | (1U << 9) | (2U << 12);
            message.data.data32[1] = position[0];
            message.data.data32[2] = position[1];
            xcb_send_event(
                connection, 0, x->root(),
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message));
        } else {
            xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                 position);
        }
        xcb_flush(connection);
    };
    const auto handle = [&](const xcb_generic_event_t& event, std::int64_t) {
        switch (event.response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
                windows[e.window] = Window{Box{e.x, e.y, e.width, e.height},
                                           e.override_redirect != 0, false, std::nullopt};
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                if (auto it = windows.find(e.window); it != windows.end()) {
                    it->second.mapped = true;
                    it->second.overrideRedirect = e.override_redirect != 0;
                    if (e.override_redirect == 0) {
                        it->second.framed = x->framedWindow(e.window);
                    }
                    place(e.window, it->second);
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
                if (auto it = windows.find(e.window); it != windows.end()) {
                    it->second.frame = Box{e.x, e.y, e.width, e.height};
                    place(e.window, it->second);
                }
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
                if (auto it = windows.find(e.window); it != windows.end()) {
                    it->second.mapped = false;
                }
                break;
            }
            case XCB_DESTROY_NOTIFY:
                windows.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
                break;
            default:
                break;
        }
    };
    return x->run(handle, [] {}) ? 0 : 1;
}
