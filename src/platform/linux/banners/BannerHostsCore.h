#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/StackAlignment.h"
#include "platform/linux/daemons/BannerMovability.h"
#include "platform/linux/screens/ScreenLayout.h"

namespace quillmoor::linuxdesktop {

// The rules of BannerHosts without any I/O: it is told what was read of the daemon's windows
// (keys, frames in root coordinates, the time) and what became of each move, and answers
// which banners to move where and what changed for the engine.
//
// A host stands for the area of one screen; its offset is how far the engine moved it from
// the screen's origin. The engine sees each banner where the host holds it (heldAt): the place
// the daemon gave it (`natural`) plus that offset. A host at offset (0, 0) leaves its banners
// where the daemon put them; a moved host places each banner at its height there, flush with
// the edge (or centred on the line) the engine aligns the stack to, however the daemon aligns
// banners of different widths, and keeps the stack inside the screen's work area: where it is
// taller, the end the daemon shows its newest banners at, its own corner's, stays in view.
// Whatever a reading shows, the core plans the moves that put every banner in its place
// again, with these rules for what the daemons do on their own (what each daemon does with
// its banners: docs/daemons.md):
// - A banner read neither where this code put it nor where it was before a move still being
//   applied has been moved by the daemon: that is its new place (a daemon may re-stack every
//   older banner when one comes or goes).
// - When the daemon changes a moved stack (a banner comes, goes or moves), the stack is
//   placed again from its new union, keeping the edge (or centre) the engine aligns stacks
//   to (setAlignment), so that the old offset never carries a grown stack off the screen.
// - A new banner placed beside the moved stack rather than beside the daemon's own places
//   was put relative to the windows as they are now: its place in the daemon's stack is
//   where it appeared less the offset.
// - A host the engine moved before it ever showed a banner was placed for a guessed banner:
//   its first banner stays where the daemon put it and the host reads as unmoved again, for
//   the engine to place it once from what it shows.
// - A window that covers (nearly) a whole screen is not a banner (a shell that draws every
//   banner inside one full-screen window).
// - A move may be applied a little later (a window manager); a banner read at its old place
//   within moveSettleTime is still on its way. One read there after that did not move: it
//   is moved again, up to maxFailedMoves times in a row, then left alone, as is a banner
//   whose move the daemon refused. Such a daemon's banners are not moved any more
//   (movability() turns refused): its hosts go back to offset (0, 0) and only banners that
//   did move are moved, back to the daemon's places.
class BannerHostsCore {
  public:
    using Clock = std::chrono::steady_clock;

    // One window of the daemon as read, in root coordinates.
    struct Window {
        std::string key;  // bus name and object path, or the X window
        Rect frame;
        // Where the daemon itself last put it since the previous reading, where that is known
        // (the X server tells of each move in order): its new place, even if this code's move
        // made before it was known came after it.
        std::optional<Point> placedByDaemon;
        // Where the daemon put it, when this program moved it from there before and it stands
        // where it was moved: a run of this program that ended without putting it back.
        std::optional<Point> displacedFrom;
    };

    struct Banner {
        std::string key;
        Point natural;  // where the daemon put it
        Point current;  // where it is, as far as this code knows
        Size size;
        std::string host;                // key of its host; empty without screens
        std::optional<Point> movedFrom;  // where it was before a move not yet seen to land
        Clock::time_point movedAt;
        int failedMoves = 0;  // moves in a row that did not take effect
        bool stuck = false;   // refused or never moved: left where it is
    };

    struct Host {
        RootScreen screen;
        std::string key;
        Point offset;
        // The union of its banners' natural places when last seen, which the offset places.
        std::optional<Rect> stack;
    };

    // What a call changed, for the events it should cause.
    struct Changes {
        std::vector<std::string> hostsAdded;
        std::vector<std::string> hostsRemoved;
        std::vector<std::string> hostsChanged;
        std::vector<std::string> hostsShown;      // had no banner, have one now
        std::vector<std::string> bannersRemoved;  // by key
        std::vector<std::string> bannersMoved;    // moved or resized by the daemon
        bool empty() const;
        void append(Changes other);
    };

    struct Move {
        std::string banner;
        Point to;  // root coordinates
        // Back to where the daemon put it: worth doing by any means (the X server), also
        // while the daemon does not answer.
        bool puttingBack = false;
    };

    struct Plan {
        std::vector<Move> moves;
        Changes changes;
    };

    // What became of one planned move.
    enum class Outcome {
        landed,        // the X server applied it: the window stands there now
        applied,       // the daemon (or the X server) took it
        refused,       // the daemon answered that the window cannot be moved
        gone,          // the window is gone
        unresponsive,  // the daemon did not answer
    };

    enum class HostMove { planned, unknownHost, refused };

    static constexpr std::chrono::milliseconds moveSettleTime{250};
    static constexpr int maxFailedMoves = 3;
    // A window at least this share of its screen's width and height is not a banner.
    static constexpr double fullScreenShare = 0.9;

    // Matches the hosts to the screens. Banners whose host went away go to their place on
    // their new host, which starts unmoved.
    Plan setLayout(const ScreenLayout& layout);
    // How the engine aligns what it places (right and top until told).
    void setAlignment(const StackAlignment& alignment) { alignment_ = alignment; }
    // Where the daemon shows its stack on its own, as last seen; none before a banner showed.
    std::optional<StackCorner> ownCorner() const {
        if (!ownHorizontal_ || !ownVertical_) {
            return std::nullopt;
        }
        return StackCorner{*ownHorizontal_, *ownVertical_};
    }

    // Takes in a full reading of the daemon's windows.
    Plan observe(const std::vector<Window>& windows, Clock::time_point now);

    // Sets a host's offset and plans the moves that put its banners there. Refused (and
    // nothing changes) when the daemon's banners cannot be moved and the offset is not the
    // daemon's own place (0, 0).
    HostMove moveHost(const std::string& key, Point offset, Plan& plan);
    // Sets a host's offset without moving anything (a move that did not complete).
    void setOffset(const std::string& key, Point offset);

    // Records the outcome of a planned move.
    void settle(const Move& move, Outcome outcome, Clock::time_point now, Changes& changes);

    BannerMovability movability() const { return movability_; }
    // When a reading can first tell whether the moves made so far took effect; none when no
    // move is on its way.
    std::optional<Clock::time_point> nextCheck() const;

    const std::vector<Host>& hosts() const { return hosts_; }
    const Host* host(const std::string& key) const;
    std::vector<const Banner*> bannersOf(const std::string& hostKey) const;
    const Banner* banner(const std::string& key) const;
    // Where the banner's host holds it: the daemon's place plus the host's offset. Where the
    // banner stands differs from it only by the alignment and the work area, which are not the
    // engine's concern.
    Point heldAt(const Banner& banner) const;

  private:
    Banner* findBanner(const std::string& key);
    Host* findHost(const std::string& key);
    std::string hostFor(const Rect& rect) const;
    bool coversScreen(const Rect& frame) const;
    // Whether the rect lies within some screen (to a pixel): where a daemon puts banners.
    bool insideAScreen(const Rect& frame) const;
    void add(const Window& window, Changes& changes);
    void update(Banner& banner, const Window& window, Clock::time_point now, Changes& changes);
    void rehost(Banner& banner, Changes& changes);
    // The union of a host's banners at their natural or current places.
    std::optional<Rect> unionOf(const std::string& hostKey, Point Banner::*place) const;
    void replace(Host& host, const Rect& after);
    void planMoves(Plan& plan, const std::string* onlyHost = nullptr) const;
    // Notes each host's stack and, from the first that shows one, the daemon's own corner.
    void rememberStacks();
    // Moves do not take effect: hosts go back to the daemon's own place, and stay there.
    void giveUp();
    bool mayMove(const Banner& banner, Point target) const;
    // The spans along x of a host's columns of banners at the daemon's places, left to right:
    // banners whose spans overlap by at least half stand in one column.
    using Columns = std::vector<std::pair<double, double>>;
    Columns columnsOf(const std::string& hostKey) const;
    // Where a banner of a host with these columns belongs.
    Point placeOf(const Banner& banner, const Columns& columns) const;

    ScreenLayout layout_;
    StackAlignment alignment_;
    std::vector<Host> hosts_;
    std::vector<Banner> banners_;
    std::optional<Alignment> ownHorizontal_;
    std::optional<Alignment> ownVertical_;
    BannerMovability movability_ = BannerMovability::unknown;
};

}  // namespace quillmoor::linuxdesktop
