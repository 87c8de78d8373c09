#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/linux/atspi/AtspiClient.h"
#include "platform/linux/banners/BannerHostsCore.h"
#include "platform/linux/screens/ScreenLayout.h"
#include "platform/linux/session/Diagnostics.h"
#include "platform/linux/x11/X11Windows.h"

namespace quillmoor::linuxdesktop {

// The banner windows of one notification daemon, grouped into one host per screen, in root
// coordinates: reads the daemon's windows, lets BannerHostsCore decide, and carries out the
// moves it plans.
//
// The daemons draw each banner as a top-level window of its own and stack several of them
// themselves; moving a host shifts its banners together and keeps the daemon's stacking.
// The daemons move their windows without any accessibility event, so each refresh reads
// every banner's position (BannerHostsCore says what a position means; what each daemon does
// with its banners: docs/daemons.md).
//
// Where the X server is at hand and the daemon is a GTK application (GTK moves a window it
// is asked to move over AT-SPI exactly as the X server does), its banners are its
// override-redirect notification windows as the X server tells of them: read without a call
// into the daemon and moved directly. Elsewhere, and for a daemon that shows a banner window
// the X server does not list as one of its banners, they are its banner windows on the
// accessibility bus, moved over AT-SPI. Either way the daemon's application must be on the
// accessibility bus: a daemon that is not shows no banners here, and while the daemon is
// stopped its windows read as not answering, as its accessibility calls do.
class BannerHosts {
  public:
    using Banner = BannerHostsCore::Banner;
    using Host = BannerHostsCore::Host;
    using Changes = BannerHostsCore::Changes;

    // At most this many banner windows of the daemon are taken; more is a daemon gone wrong
    // (a desktop shows a few dozen at the most), and said once in the log.
    static constexpr int maxWindows = 512;

    // `x11`: the X server's view of the windows; may be null.
    BannerHosts(AtspiClient& client, ProcessId pid, const DiagnosticSink& diagnostics,
                X11Windows* x11);

    ProcessId pid() const { return pid_; }
    // The daemon's application on the accessibility bus, once it has registered there.
    AtspiAccessible* application() const { return app_.get(); }
    const std::string& busName() const { return busName_; }
    // Whether the last refresh read the banners from the X server.
    bool readsX11() const { return readsX11_; }
    // Whether the X server tells of every change of the daemon's banners: read from it, and
    // done with the accessibility bus's windows, whose check needs a later look.
    bool tellsEveryChange() const {
        return readsX11_ && !wantsWindowEvents() && unverified_.empty();
    }
    // Whether it wants to hear of the daemon's windows shown on the accessibility bus: read
    // from the X server, once it showed untyped windows and until a banner window of it is
    // seen to be listed there; read over the bus before the daemon's application is found
    // there.
    bool wantsWindowEvents() const;
    // Whether this daemon is looked for on the accessibility bus. Where the X server tells of
    // its banners it is not: an application that a client of the bus has called once sends
    // that client's bus every change of its accessibles from then on, listened to or not,
    // and looking the daemon up calls every application on the bus. The bus is asked only
    // where the X server cannot be read, or where the daemon shows windows without a window
    // type, which the X server cannot tell from banners.
    bool asksBus() const;

    // Matches the hosts to the screens. Banners whose host went away go to their place on
    // their new host, which starts unmoved.
    Changes setLayout(const ScreenLayout& layout);
    // How the engine aligns stacks: a moved stack that changes keeps it.
    void setAlignment(const StackAlignment& alignment) { core_.setAlignment(alignment); }

    // Re-reads the daemon's windows. None when the daemon did not answer: nothing changed.
    // `hurried`: the X server just told of a change, which the daemon is still busy with:
    // nothing is asked of the daemon that can wait.
    std::optional<Changes> refresh(bool hurried = false);

    // The accessibility bus told of a new window of the daemon. Where banners are read from
    // the X server, a banner window that none of the X windows read as banners stands for
    // turns to reading them over the accessibility bus (looked at by a later refresh, for the
    // daemon's first few banner windows).
    void windowShown(AtspiRef window);

    // Moves a host so that its offset becomes `offset`. Banners that are gone are dropped.
    // The host keeps its old offset and the result is ax::cannotComplete when the daemon did
    // not answer (banners going back to the daemon's own place, offset (0, 0), then go
    // through the X server), ax::failure when it refused the move or its moves do not take
    // effect; ax::invalidUIElement for an unknown host.
    AXError moveHost(const std::string& key, Point offset, Changes& changes);

    const std::vector<Host>& hosts() const { return core_.hosts(); }
    const Host* host(const std::string& key) const { return core_.host(key); }
    std::vector<const Banner*> bannersOf(const std::string& hostKey) const {
        return core_.bannersOf(hostKey);
    }
    const Banner* banner(const std::string& key) const { return core_.banner(key); }
    Point heldAt(const Banner& banner) const { return core_.heldAt(banner); }
    std::optional<StackCorner> ownCorner() const { return core_.ownCorner(); }
    // The banner's window on the accessibility bus; none when it cannot be found (now).
    AtspiRef windowOf(const std::string& key);

    BannerMovability movability() const { return core_.movability(); }
    // When a refresh can next tell something: whether the moves made so far took effect, or
    // whether a window the accessibility bus told of is one the X server lists.
    std::optional<BannerHostsCore::Clock::time_point> nextCheck() const;

  private:
    struct AtspiWindow {
        std::string key;
        Rect frame;
        AtspiRef accessible;
    };
    std::optional<std::vector<AtspiWindow>> readAtspiWindows();
    std::optional<std::vector<BannerHostsCore::Window>> readX11Windows();
    // Tells the debug log what each window of the daemon on the X server is taken for, when
    // that changes: the evidence of which window was or was not taken for a banner.
    void describeX11Windows();
    // Keeps at most maxWindows of `count` windows, saying so once when that leaves some out.
    std::size_t withinLimit(std::size_t count);
    bool canReadX11();
    // Whether calls into the daemon are paused (stopped or hung): asked at most every few ms,
    // unless `fresh`.
    bool daemonPaused(bool fresh = false);
    void verifyShownWindows();
    bool isBannerWindow(AtspiAccessible* window, const std::string& key);
    // Looks for the daemon's application on the bus, unless known or looked for a moment
    // ago; whether it was found now.
    bool findApplication();
    // Finds the accessibility bus's windows of the banners read from the X server.
    void matchAtspiWindows();
    // Carries out planned moves; the worst outcome (a window that is gone counts as none).
    BannerHostsCore::Outcome carryOut(const std::vector<BannerHostsCore::Move>& moves,
                                      Changes& changes);
    // `paused`: calls into the daemon are paused (it is stopped or hung). Moves through the
    // X server are added to `x11Moves`, to be sent together.
    BannerHostsCore::Outcome moveOne(const BannerHostsCore::Move& move, bool paused,
                                     std::vector<X11Windows::Move>& x11Moves);

    AtspiClient& client_;
    ProcessId pid_;
    const DiagnosticSink& diagnostics_;
    X11Windows* x11_;
    AtspiRef app_;
    std::string busName_;
    BannerHostsCore::Clock::time_point lookedForApp_;
    bool readsX11_ = false;
    bool atspiOnly_ = false;     // a banner window without an X window was seen
    bool showsUntyped_ = false;  // an override-redirect window of it without a type was seen
    struct Unverified {
        AtspiRef window;
        BannerHostsCore::Clock::time_point shownAt;
    };
    std::vector<Unverified> unverified_;
    BannerHostsCore::Clock::time_point lastHurried_;
    std::vector<X11WindowTable::Window> lastX11Read_;
    std::map<X11Windows::WindowId, X11WindowTable::Verdict> described_;
    BannerHostsCore::Clock::time_point pausedAskedAt_;
    bool paused_ = false;
    int verified_ = 0;  // banner windows found among the X server's
    // How many of the X server's pixels make one of the daemon's on the accessibility bus (its
    // GDK_SCALE), as its banner windows showed.
    int atspiScale_ = 1;
    BannerHostsCore core_;
    std::map<std::string, AtspiRef> windows_;  // banner key -> its window, where known
    std::map<std::string, bool> windowKinds_;  // window key -> whether it is a banner window
    bool reportedOverflow_ = false;
};

}  // namespace quillmoor::linuxdesktop
