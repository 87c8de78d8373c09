/*
 * Keeps a record of each window from the events it is fed, and works out whose banners are showing
 * and whose have changed. Nearly every update runs through change(), which compares the window
 * before and after an edit and collects processes in changed_ and new banners in fresh_ until the
 * caller takes them. Events of a window manager's frame are led through frames_ to the window
 * inside it. A window can count as a banner only once learned() has given its owner and type, and
 * it may then be held back as sizing until a configure or the caller ends the wait.
 */
#include "platform/linux/x11/X11WindowTable.h"

#include <algorithm>

namespace quillmoor::linuxdesktop {

namespace {
// More moves of one window than this waiting to be told of are not kept.
constexpr std::size_t maxPendingMoves = 16;
}  // namespace

// True only with a pid set, which the code that dereferences the pid of a shown or fresh window
// relies on.
bool X11WindowTable::showsBanner(const Window& window) const {
    return window.mapped && (window.overrideRedirect || window.managedIn) && window.pid &&
           window.type == Type::notification && window.frame.width() >= minBannerWidth &&
           window.frame.height() >= minBannerHeight;
}

bool X11WindowTable::isBanner(const Window& window) const {
    return showsBanner(window) && !window.sizing;
}

// Names the first condition that fails. It must be kept in step with showsBanner() and isBanner():
// banner comes out exactly when isBanner() is true.
X11WindowTable::Verdict X11WindowTable::verdictOf(const Window& window) const {
    if (!window.mapped) {
        return Verdict::unmapped;
    }
    if (!window.overrideRedirect && !window.managedIn) {
        return Verdict::unmanaged;
    }
    if (!window.pid || window.type == Type::unknown) {
        return Verdict::unread;
    }
    if (window.type == Type::none) {
        return Verdict::untyped;
    }
    if (window.type == Type::other) {
        return Verdict::otherType;
    }
    if (window.frame.width() < minBannerWidth || window.frame.height() < minBannerHeight) {
        return Verdict::tooSmall;
    }
    return window.sizing ? Verdict::sizing : Verdict::banner;
}

std::vector<X11WindowTable::Window> X11WindowTable::windowsOf(ProcessId pid) const {
    std::vector<Window> result;
    for (const auto& [id, window] : windows_) {
        if (window.pid == pid || (!window.pid && window.mapped)) {
            result.push_back(window);
        }
    }
    return result;
}

// The state is noted before the edit because the edit may alter any of it, the pid included: when
// a banner's owner changes, both the old and the new process are reported.
template <typename Change>
void X11WindowTable::change(WindowId id, bool create, Change&& change) {
    auto it = windows_.find(id);
    if (it == windows_.end()) {
        if (!create) {
            return;  // one not seen come (before the watch began, or a race): nothing to do
        }
        Window fresh;
        fresh.id = id;
        it = windows_.emplace(id, fresh).first;
    }
    const bool before = isBanner(it->second);
    const bool shownBefore = showsBanner(it->second);
    const bool sizingBefore = it->second.sizing;
    const std::optional<ProcessId> pidBefore = it->second.pid;
    change(it->second);
    Window& w = it->second;
    // A window is fresh or sizing only while it shows a banner. Becoming one by whatever way (a
    // map, a late answer about its type, a growth in size) starts the wait; a window that was one
    // already does not start it again.
    if (!showsBanner(w)) {
        w.fresh = false;
        w.sizing = false;
    } else if (!shownBefore) {
        w.fresh = true;
        w.sizing = expectsSizing(*w.pid);
        fresh_.push_back(id);
    }
    if (before && pidBefore) {
        changed_.insert(*pidBefore);
        mayContinue_ = true;
    }
    if (isBanner(w)) {
        changed_.insert(*w.pid);
        // A window whose wait has just ended was sizing before, so its process is reported without
        // setting mayContinue_. A banner that appears without a wait does set it.
        mayContinue_ = mayContinue_ || !sizingBefore;
    }
}

void X11WindowTable::created(WindowId id, const Rect& frame, bool overrideRedirect) {
    change(id, true, [&](Window& w) {
        w.frame = frame;
        w.overrideRedirect = overrideRedirect;
        w.placedByOwner = frame.origin;
    });
}

std::optional<std::pair<X11WindowTable::WindowId, Rect>> X11WindowTable::inFrame(
    WindowId frameId, const Rect& frame) const {
    const auto it = frames_.find(frameId);
    if (it == frames_.end()) {
        return std::nullopt;
    }
    const Window* w = find(it->second);
    if (w == nullptr) {
        return std::nullopt;
    }
    // With a frame at (100, 100) of 210 by 130 around a window at (105, 125) of 200 by 100,
    // managed() stored (5, 25) and 10 by 30. A later frame event at (300, 50) of the same size
    // puts the window at (305, 75), still 200 by 100.
    return std::pair{
        it->second,
        Rect::make(frame.minX() + w->frameBefore.x, frame.minY() + w->frameBefore.y,
                   frame.width() - w->frameBeyond.width, frame.height() - w->frameBeyond.height)};
}

void X11WindowTable::managed(WindowId id, WindowId frameId, const Rect& frame,
                             const Rect& frameOfFrame, bool mapped) {
    frames_[frameId] = id;
    change(id, true, [&](Window& w) {
        // Being told again of a managed window that has not moved must not look like a new
        // placement by its owner.
        if (!w.managedIn || frame.origin != w.frame.origin) {
            w.placedByOwner = frame.origin;
        }
        w.managedIn = frameId;
        w.frameBefore =
            Point{frame.minX() - frameOfFrame.minX(), frame.minY() - frameOfFrame.minY()};
        w.frameBeyond =
            Size{frameOfFrame.width() - frame.width(), frameOfFrame.height() - frame.height()};
        w.frame = frame;
        w.overrideRedirect = false;
        w.mapped = mapped;
    });
}

void X11WindowTable::unmanaged(WindowId id) {
    // Searched by value, as the map is keyed by frame. From here on the frame's events no longer
    // reach this window.
    std::erase_if(frames_, [&](const auto& entry) { return entry.second == id; });
    destroyed(id);
}

std::set<X11WindowTable::WindowId> X11WindowTable::managedWindows() const {
    std::set<WindowId> result;
    for (const auto& [id, window] : windows_) {
        if (window.managedIn) {
            result.insert(id);
        }
    }
    return result;
}

void X11WindowTable::configured(WindowId id, const Rect& frame, bool overrideRedirect) {
    // A frame's event is turned into the window's own geometry and handled as if the window had
    // been configured itself; a managed window is not override-redirect.
    if (const auto framed = inFrame(id, frame)) {
        configured(framed->first, framed->second, false);
        return;
    }
    bool own = false;
    if (const auto it = windows_.find(id); it != windows_.end()) {
        Window& w = it->second;
        auto& moves = w.moves;
        // With moves to A, B and C pending, a configure at B drops A and B and leaves C to be told
        // of.
        if (const auto move = std::find(moves.begin(), moves.end(), frame.origin);
            move != moves.end()) {
            // One of this program's moves; the X server applies them in order.
            moves.erase(moves.begin(), move + 1);
            // When the size or the flag changed as well, the event goes on to change(), but it
            // counts neither as a placement nor as a sizing by the owner.
            own = true;
            if (frame.size == w.frame.size && overrideRedirect == w.overrideRedirect) {
                w.frame = frame;  // no news to whoever made the move
                return;
            }
        }
    }
    change(id, true, [&](Window& w) {
        if (!own && frame.origin != w.frame.origin) {
            w.placedByOwner = frame.origin;
        }
        // The owner resized a new banner: the wait is over, and the next banners of this process
        // will wait too. The pid is set, as a fresh window shows a banner.
        if (w.fresh && !own && frame.size != w.frame.size) {
            w.fresh = false;
            w.sizing = false;
            sizesAfterMap_[*w.pid] = true;
        } else if (w.sizing && !own && !heightsMatter_ && frame.origin != w.frame.origin) {
            // The window stays fresh, so that a resize still to come teaches sizesAfterMap_.
            w.sizing = false;  // in its place; a resize keeps it there
        }
        w.frame = frame;
        w.overrideRedirect = overrideRedirect;
    });
}

// To be called before the configure of that move is handled, or it would pass for a move by the
// owner. Unknown windows are ignored.
void X11WindowTable::moving(WindowId id, Point origin) {
    if (const auto it = windows_.find(id); it != windows_.end()) {
        auto& moves = it->second.moves;
        moves.push_back(origin);
        if (moves.size() > maxPendingMoves) {
            moves.erase(moves.begin());  // one the X server never told of
        }
    }
}

void X11WindowTable::recorded(WindowId id, std::optional<Point> natural, Point to) {
    if (const auto it = windows_.find(id); it != windows_.end()) {
        it->second.displaced = natural ? std::optional(std::pair{*natural, to}) : std::nullopt;
    }
}

std::optional<Point> X11WindowTable::displacedFrom(const Window& window) {
    // If the owner put it at (10, 10) and it was moved to (10, 200), a window still at (10, 200)
    // gives (10, 10), and one found anywhere else gives nothing.
    if (!window.displaced || window.displaced->second != window.frame.origin) {
        return std::nullopt;
    }
    return window.displaced->first;
}

void X11WindowTable::mapped(WindowId id, bool overrideRedirect) {
    if (const auto it = frames_.find(id); it != frames_.end()) {
        // The event's override-redirect flag is the frame's, not the window's, so it is not taken
        // over.
        change(it->second, false, [](Window& w) { w.mapped = true; });
        return;
    }
    change(id, false, [&](Window& w) {
        w.mapped = true;
        w.overrideRedirect = overrideRedirect;
    });
}

void X11WindowTable::unmapped(WindowId id) {
    if (const auto it = frames_.find(id); it != frames_.end()) {
        id = it->second;
    }
    change(id, false, [](Window& w) { w.mapped = false; });
}

void X11WindowTable::destroyed(WindowId id) {
    if (const auto it = frames_.find(id); it != frames_.end()) {
        // The window it framed is told of by the list of managed windows.
        change(it->second, false, [](Window& w) { w.mapped = false; });
        frames_.erase(it);
    }
    // Unmapped through change() before it is erased, so that a vanishing banner still gets its
    // process reported.
    change(id, false, [](Window& w) { w.mapped = false; });
    windows_.erase(id);
}

void X11WindowTable::reparented(WindowId id, bool toRoot, const Rect& frame,
                                bool overrideRedirect) {
    // A window already known as managed stays in the table when it goes into a frame; any other
    // window that leaves the root is forgotten, and one that comes to the root is added if
    // missing.
    if (const Window* known = find(id); known != nullptr && known->managedIn) {
        if (!toRoot) {
            return;  // framed by its window manager, which listed it first
        }
        // Given back to the root: a top-level window of its own again.
        std::erase_if(frames_, [&](const auto& entry) { return entry.second == id; });
        change(id, false, [](Window& w) { w.managedIn.reset(); });
    }
    if (!toRoot) {
        destroyed(id);
        return;
    }
    change(id, true, [&](Window& w) {
        w.frame = frame;
        w.overrideRedirect = overrideRedirect;
        w.mapped = false;  // a reparented window is unmapped first
    });
}

// This may be the moment a window becomes a banner, when the answer arrives after the map. An
// answer for a window already gone is dropped, as none is created here.
void X11WindowTable::learned(WindowId id, std::optional<ProcessId> pid, Type type) {
    change(id, false, [&](Window& w) {
        w.pid = pid;
        w.type = type;
        w.propertiesRead = true;
        w.asked = false;
    });
}

bool X11WindowTable::needsProperties(WindowId id) const {
    const Window* w = find(id);
    // While an answer is on its way no second request is wanted; learned() clears the flag.
    if (w == nullptr || w->asked) {
        return false;
    }
    if (!w->propertiesRead) {
        return true;
    }
    // A Qt program may give a window its final type only after creating it (as it makes it
    // bypass the window manager): a type other than a banner's read before the map is read
    // once more at the map.
    return w->overrideRedirect && w->mapped && !w->readAgain &&
           ((ownerFromProperty_ && !w->pid) || w->type != Type::notification);
}

void X11WindowTable::asking(WindowId id) {
    if (const auto it = windows_.find(id); it != windows_.end()) {
        // False at the first request, as nothing has been read yet, and true at the second, which
        // keeps needsProperties() from asking a third time.
        it->second.readAgain = it->second.propertiesRead;
        it->second.asked = true;
    }
}

std::vector<X11WindowTable::Window> X11WindowTable::bannersOf(ProcessId pid) const {
    std::vector<Window> result;
    for (const auto& [id, window] : windows_) {
        if (isBanner(window) && *window.pid == pid) {
            result.push_back(window);
            // Read between a move and the configure that tells of it, the window stands where
            // it was moved: the X server applies this program's moves after anything its owner
            // did before, so its owner's last place is known all the same.
            if (!window.moves.empty()) {
                result.back().frame = Rect{window.moves.back(), window.frame.size};
            }
        }
    }
    return result;
}

bool X11WindowTable::showsUntypedWindows(ProcessId pid) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const auto& entry) {
        const Window& w = entry.second;
        return w.mapped && w.overrideRedirect && w.pid == pid && w.type == Type::none &&
               w.frame.width() >= minBannerWidth && w.frame.height() >= minBannerHeight;
    });
}

std::vector<X11WindowTable::Window> X11WindowTable::takeBanners(ProcessId pid) {
    std::vector<Window> result = bannersOf(pid);
    for (const Window& banner : result) {
        // The copies in the result were made before this and still carry the owner's placement;
        // only the table forgets it.
        windows_[banner.id].placedByOwner.reset();
    }
    return result;
}

// An id may belong to a window that was unmapped or destroyed since it was noted, so find() can
// give null for it.
std::vector<X11WindowTable::WindowId> X11WindowTable::takeFresh() {
    std::vector<WindowId> result;
    result.swap(fresh_);
    return result;
}

void X11WindowTable::stopWaiting(WindowId id) {
    // Goes through change() so that the end of the wait reports the banner's process.
    change(id, false, [](Window& w) { w.sizing = false; });
}

void X11WindowTable::stopSizing(WindowId id, bool timedOut) {
    change(id, false, [&](Window& w) {
        // Once the owner has resized the banner it is no longer fresh, so a late timeout does not
        // undo what was learned from that.
        if (w.fresh && timedOut) {
            sizesAfterMap_[*w.pid] = false;
        }
        w.fresh = false;
        w.sizing = false;
    });
}

bool X11WindowTable::expectsSizing(ProcessId pid) const {
    const auto it = sizesAfterMap_.find(pid);
    return it == sizesAfterMap_.end() || it->second;
}

std::set<ProcessId> X11WindowTable::takeChanged() {
    std::set<ProcessId> result;
    result.swap(changed_);
    // The flag describes the changes handed out here, so mayContinue() has to be asked before this
    // call.
    mayContinue_ = false;
    return result;
}

// The pointer stays good while other windows come and go, but not once this one is erased by
// destroyed() or unmanaged().
const X11WindowTable::Window* X11WindowTable::find(WindowId id) const {
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

}  // namespace quillmoor::linuxdesktop
