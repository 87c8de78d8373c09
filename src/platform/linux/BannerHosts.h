#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/linux/AtspiClient.h"
#include "platform/linux/Diagnostics.h"
#include "platform/linux/ScreenLayout.h"

namespace quillmoor::linuxdesktop {

// The banner windows of one notification daemon, grouped into one host per screen, in root
// coordinates.
//
// The daemons draw each banner as a top-level window of its own and stack several of them
// themselves. A host stands for the area of one screen; its offset is how far the engine has
// moved it from the screen's origin, and every banner of the host sits at the place the
// daemon gave it plus that offset. Moving a host therefore shifts its banners together and
// keeps the daemon's stacking intact, and a banner that appears on a moved host, or that the
// daemon moves itself, is put at its place plus the offset at once.
//
// The daemons move their windows without any accessibility event (mate-notification-daemon
// re-stacks every banner when one comes or goes), so each refresh reads every banner's
// position, and a position that is neither where this code put the window nor where it was
// just before counts as the daemon's new place for it.
class BannerHosts {
  public:
    struct Banner {
        AtspiRef window;
        std::string key;  // bus name and object path
        Point natural;    // where the daemon put it
        Point current;    // where it is, as far as this code knows
        Size size;
        std::string host;                // key of its host; empty without screens
        std::optional<Point> movedFrom;  // its place before this code's last move
        std::chrono::steady_clock::time_point movedAt;
    };

    struct Host {
        RootScreen screen;
        std::string key;
        Point offset;
    };

    // What a call changed, for the events it should cause.
    struct Changes {
        std::vector<std::string> hostsAdded;
        std::vector<std::string> hostsRemoved;
        std::vector<std::string> hostsChanged;
        std::vector<std::string> hostsShown;  // had no banner, have one now
        // By key: libatspi may have let go of a closed window's application by the time
        // the change is told, and with it the bus name.
        std::vector<std::string> bannersRemoved;
        std::vector<std::string> bannersMoved;  // moved or resized by the daemon
        bool empty() const;
        void append(Changes other);
    };

    // At most this many windows of the daemon are read; more is a malformed tree.
    static constexpr int maxWindows = 64;
    // How long a window may go on reporting its old place after a move (a window manager
    // may apply the move a little later).
    static constexpr std::chrono::milliseconds moveSettleTime{250};

    BannerHosts(AtspiClient& client, ProcessId pid, const DiagnosticSink& diagnostics);

    ProcessId pid() const { return pid_; }
    // The daemon's application on the accessibility bus, once it has registered there.
    AtspiAccessible* application() const { return app_.get(); }
    const std::string& busName() const { return busName_; }

    // Matches the hosts to the screens. Banners whose host went away go to their place on
    // their new host, which starts unmoved.
    Changes setLayout(const ScreenLayout& layout);

    // Re-reads the daemon's windows. A daemon that does not answer changes nothing.
    Changes refresh();

    // Moves a host so that its offset becomes `offset`. Banners that are gone are dropped.
    // ax::cannotComplete when the daemon did not answer: the host then keeps its old offset.
    // ax::invalidUIElement for an unknown host.
    AXError moveHost(const std::string& key, Point offset, Changes& changes);

    const std::vector<Host>& hosts() const { return hosts_; }
    const Host* host(const std::string& key) const;
    std::vector<const Banner*> bannersOf(const std::string& hostKey) const;
    const Banner* banner(const std::string& key) const;

  private:
    struct Window {
        AtspiRef accessible;
        std::string key;
        Rect frame;
    };
    std::optional<std::vector<Window>> readWindows();
    bool isBannerWindow(AtspiAccessible* window, const std::string& key);
    void update(Banner& banner, const Rect& live, Changes& changes);
    void add(const Window& window, Changes& changes);
    std::string hostFor(const Rect& rect) const;
    Host* findHost(const std::string& key);
    // Puts a banner at its place plus its host's offset; true when it is there.
    bool place(Banner& banner);
    std::size_t bannerCount(const std::string& hostKey) const;

    AtspiClient& client_;
    ProcessId pid_;
    const DiagnosticSink& diagnostics_;
    AtspiRef app_;
    std::string busName_;
    ScreenLayout layout_;
    std::vector<Host> hosts_;
    std::vector<Banner> banners_;
    std::map<std::string, bool> windowKinds_;  // window key -> whether it is a banner window
    bool reportedOverflow_ = false;
};

}  // namespace quillmoor::linuxdesktop
