/*
 * Takes the enter and leave bits out of the event mask that Qt's X11 connection holds on each
 * screen's root window. It needs a live QGuiApplication, since the connection comes from it.
 */
#include "app/RootCrossings.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quillmoor::app {

void stopHearingRootCrossings() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    constexpr std::uint32_t crossings = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem > 0;
         xcb_screen_next(&roots)) {
        const xcb_window_t root = roots.data->root;
        // The mask this client selected on the root; other clients' are their own.
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root),
                                            nullptr),
            &std::free);
        // Without a reply, or with neither bit set, this root is left as it is.
        if (!attributes || (attributes->your_event_mask & crossings) == 0) {
            continue;
        }
        // Setting the mask replaces it whole, so the remaining bits are sent back as they were
        // read.
        const std::uint32_t mask = attributes->your_event_mask & ~crossings;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    }
    // xcb buffers requests; unflushed, the last change could wait there indefinitely.
    xcb_flush(connection);
}

}  // namespace quillmoor::app
