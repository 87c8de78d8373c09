#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace quillmoor::linuxdesktop {

// The top-level windows of an X screen as the root window's structure events tell of them,
// and which of them show a process's banners. Without I/O: X11Windows feeds it the decoded
// events and what the windows' properties say.
//
// The notification daemons draw each banner as an override-redirect child of the root
// window of the type _NET_WM_WINDOW_TYPE_NOTIFICATION. Whose it is, the X server says (any
// client may claim the daemon's process id in _NET_WM_PID), and only windows of a banner's
// size count, so that nothing but the daemon's own banners is ever moved.
// A window manager never frames such a window, so its geometry is the banner's frame in
// root coordinates. The X server tells of every change at once, also of a daemon moving its
// own windows, which the accessibility bus does not.
//
// Some daemons size a banner to its text only once it is mapped, a few milliseconds later,
// keeping its top edge (what each daemon does with its banners: docs/daemons.md). A banner
// placed before that would be placed again, and one placed at the bottom of the screen would
// reach past it meanwhile. So a new banner of a daemon expected to do that is not a
// banner yet while it is being sized: until its owner resizes it, or until the caller says
// the wait is over. Whether a daemon does it is learned from its last banner (each new banner
// is fresh until the caller says its time is over); a daemon not seen yet is expected to, so
// that its first banner lands in one move as well.
//
// The wait is only worth it where a banner's height decides where it goes. Placed in the
// daemon's own row (along the top for most daemons), a banner keeps its place when its daemon
// resizes it keeping its top edge, so while heights do not matter (setHeightsMatter) a new
// banner waits only until its owner first moves or resizes it: a daemon may map a banner
// elsewhere and put it in its place a moment later. The resize then only teaches whether the
// daemon does it.
class X11WindowTable {
  public:
    using WindowId = std::uint32_t;

    // What _NET_WM_WINDOW_TYPE says. Its types come in the owner's order of preference, so
    // the first one is what the window is: a menu that also calls itself a notification is a
    // menu.
    enum class Type {
        unknown,       // not read yet
        none,          // not set: a toolkit without window types
        notification,  // _NET_WM_WINDOW_TYPE_NOTIFICATION first (or past Qt's bypass mark)
        other,         // a menu, a tooltip, ...
    };

    // The smallest window that can show a banner; smaller ones are helpers (input-only
    // stand-ins, drag icons), whoever owns them.
    static constexpr double minBannerWidth = 32;
    static constexpr double minBannerHeight = 16;

    struct Window {
        WindowId id = 0;
        Rect frame;
        bool overrideRedirect = false;
        bool mapped = false;
        // The process of the client that made it, as the X server knows it (or, where the
        // server cannot tell, _NET_WM_PID), once read.
        std::optional<ProcessId> pid;
        Type type = Type::unknown;
        bool propertiesRead = false;
        bool asked = false;        // an answer is on its way
        bool readAgain = false;    // asked again at the map
        std::vector<Point> moves;  // origins moved to, not yet told of
        // Where its owner last put it, when it did since the last takeBanners().
        std::optional<Point> placedByOwner;
        // Where its owner put it and where this program moved it from there, as recorded on
        // the window (by this run, or by one before it that ended without putting it back).
        std::optional<std::pair<Point, Point>> displaced;
        // The window manager's frame around it, for a window it manages (a root child that
        // the frame's events stand for), and the frame's edges around the window: `frame`
        // above is the window's own, in root coordinates.
        std::optional<WindowId> managedIn;
        Point frameBefore;  // the window's origin less the frame's
        Size frameBeyond;   // the frame's size less the window's
        // Mapped a moment ago: a resize by its owner now is its sizing.
        bool fresh = false;
        bool sizing = false;  // fresh, and its owner is expected to resize it: no banner yet
    };

    // The root window's children coming, changing and going (SubstructureNotify).
    void created(WindowId id, const Rect& frame, bool overrideRedirect);
    void configured(WindowId id, const Rect& frame, bool overrideRedirect);
    void mapped(WindowId id, bool overrideRedirect);
    void unmapped(WindowId id);
    void destroyed(WindowId id);
    // Reparented: to the root it is a top-level window (with this frame), elsewhere (into a
    // window manager's frame) no more.
    void reparented(WindowId id, bool toRoot, const Rect& frame, bool overrideRedirect);
    // A window manager manages window `id` (listed in _NET_CLIENT_LIST) in the root child
    // `frameId`: the frame's structure events tell of the window from now on. `frame`: the
    // window's own, in root coordinates.
    void managed(WindowId id, WindowId frameId, const Rect& frame, const Rect& frameOfFrame,
                 bool mapped);
    // Window `id` is managed no more (gone from _NET_CLIENT_LIST).
    void unmanaged(WindowId id);
    // The windows managed now.
    std::set<WindowId> managedWindows() const;
    // This program moved the window to `origin`: the configure that tells of it is no change
    // to report, as the mover knows of it already.
    void moving(WindowId id, Point origin);
    // What is recorded on the window of its displacement by this program: where its owner
    // put it (`natural`) and where it was moved (`to`); no `natural`: nothing.
    void recorded(WindowId id, std::optional<Point> natural, Point to);
    // Where its owner put window `id`, when this program displaced it and it still stands
    // where it was moved (else its owner has placed it since).
    static std::optional<Point> displacedFrom(const Window& window);
    // Who owns the window and what _NET_WM_WINDOW_TYPE said when read.
    void learned(WindowId id, std::optional<ProcessId> pid, Type type);
    // Whether the owner is read from the window's own _NET_WM_PID, which may need a second
    // look at the map; the X server's word on the client never changes. False until told.
    void setOwnerFromProperty(bool fromProperty) { ownerFromProperty_ = fromProperty; }

    // Whether the window's properties should be read (again), asked whenever it comes,
    // changes or is mapped: any window whose properties were not asked for (a toolkit may
    // make a window override-redirect only after creating it), and once more a mapped
    // override-redirect window that had no process id or no type when read (a toolkit may set
    // them only shortly before the map).
    bool needsProperties(WindowId id) const;
    // Its properties were asked for.
    void asking(WindowId id);

    // The banner windows of process `pid`: its mapped override-redirect windows of at least
    // a banner's size that are notifications, by window id, each where it stands once this
    // program's moves of it are applied. Every daemon that shows its
    // banners as windows of its own types them so; an untyped one is read over the
    // accessibility bus.
    std::vector<Window> bannersOf(ProcessId pid) const;
    // Whether process `pid` shows an override-redirect window of banner size with no window
    // type: a toolkit without types may show its banners so, and they are none of bannersOf().
    bool showsUntypedWindows(ProcessId pid) const;
    // The same, and from now on each tells only of what its owner does after this call.
    std::vector<Window> takeBanners(ProcessId pid);

    // The windows that became fresh banners (waiting for their owner's resize or not) since
    // the last call.
    std::vector<WindowId> takeFresh();
    // Window `id` waited long enough for its owner to resize it: a banner as it stands, though
    // a resize by its owner while it is fresh still counts as its sizing.
    void stopWaiting(WindowId id);
    // Window `id` is fresh no more: a banner as it stands. `timedOut`: its owner did not resize
    // it in time, so its banners are taken to be sized before they are mapped from now on.
    void stopSizing(WindowId id, bool timedOut);
    // Whether a new banner of process `pid` is expected to be resized once mapped.
    bool expectsSizing(ProcessId pid) const;
    // Whether a banner's height decides where it is placed, so that a new banner expected to
    // be resized waits for that, not only for its owner to put it in its place. True until
    // told otherwise.
    void setHeightsMatter(bool matter) { heightsMatter_ = matter; }

    // Processes whose banner windows changed (came, went, moved, were resized or restacked)
    // since the last call.
    std::set<ProcessId> takeChanged();
    bool hasChanges() const { return !changed_.empty(); }
    // Whether those changes may be the start of more: anything but a new banner sized by its
    // daemon, which is the last thing the daemon does to it.
    bool mayContinue() const { return mayContinue_; }

    const Window* find(WindowId id) const;
    std::size_t size() const { return windows_.size(); }

    // What the table makes of a window, for the debug log: why it is or is not a banner.
    enum class Verdict {
        banner,
        sizing,  // waits for its owner to size it
        unmapped,
        unmanaged,  // neither override-redirect nor managed by a window manager
        unread,     // its owner or type not read yet
        untyped,    // no window type
        otherType,  // a menu, a tooltip, ...
        tooSmall,
    };
    Verdict verdictOf(const Window& window) const;
    // The windows of process `pid`, and those mapped whose owner is not known yet (one of
    // them may be its), by window id.
    std::vector<Window> windowsOf(ProcessId pid) const;

  private:
    // A banner, or a window that will be one once its owner sized it.
    bool showsBanner(const Window& window) const;
    bool isBanner(const Window& window) const;
    // Runs `change` on the window (made when missing if `create`), and notes its process
    // when the window is a banner before or after.
    template <typename Change>
    void change(WindowId id, bool create, Change&& change);

    // What a frame's event says of the managed window in it; none for other windows.
    std::optional<std::pair<WindowId, Rect>> inFrame(WindowId frameId, const Rect& frame) const;

    std::map<WindowId, Window> windows_;
    std::map<WindowId, WindowId> frames_;  // frame -> the managed window in it
    std::set<ProcessId> changed_;
    bool mayContinue_ = false;
    std::vector<WindowId> fresh_;
    std::map<ProcessId, bool> sizesAfterMap_;  // learned from each daemon's last banner
    bool heightsMatter_ = true;
    bool ownerFromProperty_ = false;
};

}  // namespace quillmoor::linuxdesktop
