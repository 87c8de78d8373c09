// quillmoor_x11_watch: prints every top-level window's creation, map, move, resize, unmap and
// destruction as one line each, stamped with CLOCK_MONOTONIC (ns) the moment it was read,
// for the banner benchmark to take apart:
//
//   priority realtime|normal          once: whether it got a real-time scheduling priority
//   workarea X Y W H                  once, then "ready" once the watch is in force
//   create T WINDOW X Y W H OVERRIDE  (OVERRIDE: 1 for an override-redirect window)
//   map T WINDOW OVERRIDE
//   configure T WINDOW X Y W H OVERRIDE
//   unmap T WINDOW
//   destroy T WINDOW
//   pid WINDOW PID                    _NET_WM_PID of a mapped override-redirect window, asked
//                                     for after its map was stamped; absent when not set
//   managed WINDOW PID                a mapped window manager's frame (not override-redirect)
//                                     of a notification window, and the _NET_WM_PID of that
//                                     window, asked after its map was stamped: its events are
//                                     that window's
//
// Stops when standard input closes; exit status 1 when there is no X server or it went away.
#include <sched.h>
#include <xcb/xcbext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "RootEvents.h"

namespace {

using quillmoor::bench::RootEvents;

struct PidQuestion {
    xcb_window_t window;
    unsigned int sequence;
    bool managed = false;
};

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.data()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

int main() {
    // On a busy machine a watcher at normal priority may sleep through an event and its
    // answer alike, and stamp both with the time it woke. It blocks in poll() between
    // events, so a real-time priority (where allowed) takes nearly nothing from the others.
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    std::printf("priority %s\n", realtime ? "realtime" : "normal");

    std::optional<RootEvents> x = RootEvents::open();
    if (!x) {
        std::fprintf(stderr, "quillmoor_x11_watch: cannot open the X display\n");
        return 1;
    }
    xcb_connection_t* connection = x->connection();
    const xcb_atom_t pidAtom = atomNamed(connection, "_NET_WM_PID");
    const quillmoor::bench::Box area = x->workArea();
    std::printf("workarea %d %d %d %d\nready\n", area.x, area.y, area.width, area.height);
    std::fflush(stdout);

    const xcb_atom_t typeAtom = atomNamed(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t notificationAtom = atomNamed(connection, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    // A window manager's frame has no process id of a client's; it holds a notification
    // window when that window's first type says so.
    const auto framesNotification = [&](xcb_window_t frame, xcb_window_t inner) {
        xcb_get_property_reply_t* pid = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, frame, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        const bool client = pid != nullptr && pid->value_len > 0;
        std::free(pid);
        xcb_get_property_reply_t* type = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, inner, typeAtom, XCB_ATOM_ATOM, 0, 1),
            nullptr);
        const bool notification =
            type != nullptr && type->format == 32 && type->value_len > 0 &&
            *static_cast<const xcb_atom_t*>(xcb_get_property_value(type)) == notificationAtom;
        std::free(type);
        return !client && notification;
    };
    std::vector<PidQuestion> questions;
    const auto handle = [&](const xcb_generic_event_t& event, std::int64_t t) {
        const auto time = static_cast<long long>(t);
        switch (event.response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
                std::printf("create %lld %u %d %d %u %u %u\n", time, e.window, e.x, e.y, e.width,
                            e.height, e.override_redirect);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                std::printf("map %lld %u %u\n", time, e.window, e.override_redirect);
                if (pidAtom == XCB_ATOM_NONE) {
                    break;
                }
                if (e.override_redirect != 0) {
                    const xcb_get_property_cookie_t cookie =
                        xcb_get_property(connection, 0, e.window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
                    questions.push_back({e.window, cookie.sequence});
                } else if (const auto inner = x->framedWindow(e.window);
                           inner && framesNotification(e.window, *inner)) {
                    const xcb_get_property_cookie_t cookie =
                        xcb_get_property(connection, 0, *inner, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
                    questions.push_back({e.window, cookie.sequence, true});
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
                std::printf("configure %lld %u %d %d %u %u %u\n", time, e.window, e.x, e.y, e.width,
                            e.height, e.override_redirect);
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
                std::printf("unmap %lld %u\n", time, e.window);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
                std::printf("destroy %lld %u\n", time, e.window);
                break;
            }
            default:
                break;
        }
    };
    // Replies come in after the events that prompted them were printed; whatever is ready
    // is printed once a read's events are all out.
    const auto idle = [&] {
        xcb_flush(connection);
        for (auto it = questions.begin(); it != questions.end();) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection, it->sequence, &reply, &error) == 0) {
                ++it;
                continue;
            }
            const auto* value = static_cast<xcb_get_property_reply_t*>(reply);
            if (value != nullptr && value->format == 32 &&
                xcb_get_property_value_length(value) >= 4) {
                std::uint32_t pid = 0;
                std::memcpy(&pid, xcb_get_property_value(value), sizeof pid);
                std::printf("%s %u %u\n", it->managed ? "managed" : "pid", it->window, pid);
            }
            std::free(reply);
            std::free(error);
            it = questions.erase(it);
        }
        std::fflush(stdout);
    };
    return x->run(handle, idle) ? 0 : 1;
}
