#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"
#include "platform/linux/x11/X11WindowTable.h"

struct xcb_connection_t;
class QSocketNotifier;
class QTimer;

namespace quillmoor::linuxdesktop {

// The window types a banner window may have, as atoms of the X server.
struct TypeAtoms {
    std::uint32_t notification = 0;  // _NET_WM_WINDOW_TYPE_NOTIFICATION
    std::uint32_t normal = 0;        // _NET_WM_WINDOW_TYPE_NORMAL
    std::uint32_t qtBypass = 0;      // _KDE_NET_WM_WINDOW_TYPE_OVERRIDE, Qt's mark of a
                                     // window the window manager does not manage
};

// The X server's view of the notification daemons' banner windows, on a connection of its
// own: it hears every top-level window come, move and go (SubstructureNotify on the root
// window, read on the main thread as the socket becomes readable), keeps X11WindowTable up
// to date, and moves windows directly. Any client may configure an override-redirect window,
// also while the daemon that owns it is stopped. A window a window manager manages (KDE
// Plasma's popups, under KWin) is known from the manager's list of them and told of by its
// frame's events, and is moved the way a pager moves one: by asking the window manager.
//
// Without an X server (DISPLAY unset, a Wayland session) or once the connection broke,
// watch() is false, bannersOf() is empty and every move fails. Reading the socket never
// waits for a notification daemon; it waits only for the X server, which answers at once:
// at the start of the watch, in sync(), for the owner and type of a mapped override-redirect
// window, and for a new managed window's frame when the window manager's list changes.
class X11Windows {
  public:
    using WindowId = X11WindowTable::WindowId;
    // Told, on the main thread, of the processes whose banner windows changed.
    using ChangeHandler = std::function<void(const std::set<ProcessId>& changed)>;

    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // Starts the watch once (later calls only tell whether it runs). Needs a Qt event loop on
    // this thread for the change handler to be called.
    bool watch();
    // Takes in what the X server told meanwhile, and tells of the changes.
    void poll();
    void setChangeHandler(ChangeHandler handler) { changeHandler_ = std::move(handler); }

    // The banner windows of process `pid` as the X server last told of them.
    std::vector<X11WindowTable::Window> bannersOf(ProcessId pid) const;
    bool showsUntypedWindows(ProcessId pid) const { return table_.showsUntypedWindows(pid); }
    // Each window of process `pid` (and each mapped one whose owner is not read yet) with what
    // the table makes of it, for the debug log.
    std::vector<std::pair<X11WindowTable::Window, X11WindowTable::Verdict>> windowsOf(
        ProcessId pid) const;
    // The same, each telling where the daemon itself put it since the last time.
    std::vector<X11WindowTable::Window> takeBanners(ProcessId pid);

    // Whether window `id` is there, as far as the X server told.
    bool knows(WindowId id) const;
    // One window's move. `natural`: where its owner put it, when that is not where it goes.
    // It is recorded on the window while the window stands elsewhere, so that should this
    // program end without putting it back (killed), its next run finds it displaced and puts
    // it back; a move back to its owner's place removes the record.
    struct Move {
        WindowId id;
        Point to;
        std::optional<Point> natural;
    };
    // Moves each window so that its origin becomes the point given (root coordinates), all
    // in one go, without waiting for the X server.
    void move(const std::vector<Move>& moves);
    // Moves the banner window of process `pid` that shows `frame` so that the frame's origin
    // becomes `to`, and waits until the X server applied it (the caller may be about to exit).
    // False when there is no such window.
    bool move(ProcessId pid, const Rect& frame, Point to);
    // Waits until the X server has applied every move sent so far.
    void sync();
    // Whether a banner's height decides where it is placed (X11WindowTable::setHeightsMatter).
    void setHeightsMatter(bool matter) { table_.setHeightsMatter(matter); }

  private:
    bool connect();
    void disconnect();
    // Takes in what the X server told; false when it stopped at its time limit with more to
    // take in.
    bool takeIn();
    void handle(const void* event);
    void askProperties(WindowId id);
    // Reads the window manager's list of the windows it manages and takes in those that came
    // and went since the last read.
    void readManaged();
    // Reads what a run of this program before this one recorded on the windows it displaced.
    void readDisplaced(const std::vector<WindowId>& windows);
    // Records on the window where its owner put it and where it was moved, or removes the
    // record (no `natural`), unless the window has that already.
    void record(WindowId id, std::optional<Point> natural, Point to);
    // Takes in the answers that came; `waitForBanners`: waits for those of mapped
    // override-redirect windows, which may be banners.
    void takeAnswers(bool waitForBanners);
    void settle();
    // Starts the time in which a resize of each new banner by its owner is its sizing, and
    // ends those that lasted long enough.
    void followSizing();

    struct Question;
    struct Answer {
        std::optional<ProcessId> pid;
        X11WindowTable::Type type;
    };
    // Takes the owner's answer to `question` and makes one of it and the type's (taken);
    // none when the window is gone.
    std::optional<Answer> answerOf(const Question& question, void* typeAnswer);

    xcb_connection_t* connection_ = nullptr;
    bool broken_ = false;
    bool clientsKnown_ = false;  // the X server tells which process made a window
    std::uint32_t root_ = 0;
    std::uint32_t pidAtom_ = 0;
    std::uint32_t typeAtom_ = 0;
    TypeAtoms typeAtoms_;
    std::uint32_t displacedAtom_ = 0;
    std::uint32_t clientListAtom_ = 0;  // _NET_CLIENT_LIST
    std::uint32_t moveResizeAtom_ = 0;  // _NET_MOVERESIZE_WINDOW
    X11WindowTable table_;
    std::vector<Question> questions_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> sizingTimer_;
    std::unique_ptr<QTimer> backlogTimer_;  // takes in what one look left
    std::vector<std::pair<WindowId, std::chrono::steady_clock::time_point>> freshSince_;
    ChangeHandler changeHandler_;
};

}  // namespace quillmoor::linuxdesktop
