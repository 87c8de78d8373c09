/*
 * Finds a banner's window among the children of the X root window and moves it there, over a
 * connection opened on the first move and kept for later ones. A move lists the children, asks for
 * attributes, geometry and owner of each, picks the closest match to the given frame and
 * configures it. The root window and the _NET_WM_PID atom belong to the connection and are looked
 * up again whenever it is reopened.
 */
#include "platform/linux/X11Windows.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace quillmoor::linuxdesktop {

namespace {
// xcb hands out replies allocated with malloc.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

// Geometries farther apart than this (summed over position and size) are another window.
constexpr double matchTolerance = 4;
}  // namespace

X11Windows::~X11Windows() {
    disconnect();
}

void X11Windows::disconnect() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
}

// Reuses a working connection and replaces one that has failed, so a later move can recover after
// the X server went away. On every failure connection_ is null again, and the next call starts
// from the beginning.
bool X11Windows::connect() {
    if (connection_ != nullptr && xcb_connection_has_error(connection_) == 0) {
        return true;
    }
    disconnect();
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still disconnected.
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        disconnect();
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The display string may name a screen other than the first; the iterator is stepped to that
    // one, as each screen has its own root.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        disconnect();
        return false;
    }
    root_ = screens.data->root;
    static constexpr char name[] = "_NET_WM_PID";
    // The 1 asks only for an atom that already exists. If there is none, no window can carry the
    // property and there is nothing to match. The length leaves out the closing zero of the array.
    auto atom = reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        disconnect();
        return false;
    }
    pidAtom_ = atom->atom;
    return true;
}

bool X11Windows::move(ProcessId pid, const Rect& frame, Point to) {
    if (!connect()) {
        return false;
    }
    auto tree =
        reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All requests first, then the replies: one round trip for the whole tree.
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t pid;
    };
    std::vector<Asked> asked;
    asked.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = children[i];
        asked.push_back(
            Asked{window, xcb_get_window_attributes(connection_, window),
                  xcb_get_geometry(connection_, window),
                  xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1)});
    }
    std::optional<xcb_window_t> best;
    Point bestOrigin;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Asked& a : asked) {
        // All three replies are fetched before any test, so none stays queued in the connection
        // when a window is skipped. A window closed since the tree was read gives null replies and
        // is passed over.
        auto attributes =
            reply(xcb_get_window_attributes_reply(connection_, a.attributes, nullptr));
        auto geometry = reply(xcb_get_geometry_reply(connection_, a.geometry, nullptr));
        auto property = reply(xcb_get_property_reply(connection_, a.pid, nullptr));
        // A length of 4 bytes is exactly one 32-bit process id; a window without the property
        // gives 0.
        if (!attributes || !geometry || !property || attributes->override_redirect == 0 ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            xcb_get_property_value_length(property.get()) != 4) {
            continue;
        }
        const auto owner =
            *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
        if (owner != static_cast<std::uint32_t>(pid)) {
            continue;
        }
        const double distance =
            std::abs(geometry->x - frame.minX()) + std::abs(geometry->y - frame.minY()) +
            std::abs(geometry->width - frame.width()) + std::abs(geometry->height - frame.height());
        // For a frame at 100,50 sized 300x80, a window at 101,50 sized 300x82 is 3 away and
        // accepted. Of equally close windows the first one listed is kept.
        if (distance <= matchTolerance && distance < bestDistance) {
            best = a.window;
            bestOrigin = Point{static_cast<double>(geometry->x), static_cast<double>(geometry->y)};
            bestDistance = distance;
        }
    }
    if (!best) {
        return false;
    }
    // The window moves by the frame's offset, which keeps a small difference between the two:
    // window x 101, frame x 100 and target 500 give 501.
    const auto x = static_cast<std::int32_t>(std::lround(bestOrigin.x + to.x - frame.minX()));
    const auto y = static_cast<std::int32_t>(std::lround(bestOrigin.y + to.y - frame.minY()));
    // The protocol takes the values as 32-bit words, so a negative coordinate travels as its two's
    // complement and the server reads it back as signed.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    const xcb_void_cookie_t done = xcb_configure_window_checked(
        connection_, *best, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // Waits until the server has applied it: the caller may be about to exit.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection_, done), &std::free);
    return error == nullptr;
}

}  // namespace quillmoor::linuxdesktop
