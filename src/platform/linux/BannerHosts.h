#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/linux/AtspiClient.h"
#include "platform/linux/BannerHostsCore.h"
#include "platform/linux/Diagnostics.h"
#include "platform/linux/ScreenLayout.h"
#include "platform/linux/X11Windows.h"

namespace quillmoor::linuxdesktop {

// The banner windows of one notification daemon, grouped into one host per screen, in root
// coordinates: reads the daemon's windows over AT-SPI, lets BannerHostsCore decide, and
// carries out the moves it plans.
//
// The daemons draw each banner as a top-level window of its own and stack several of them
// themselves; moving a host shifts its banners together and keeps the daemon's stacking.
// The daemons move their windows without any accessibility event, so each refresh reads
// every banner's position (BannerHostsCore says what a position means).
class BannerHosts {
  public:
    using Banner = BannerHostsCore::Banner;
    using Host = BannerHostsCore::Host;
    using Changes = BannerHostsCore::Changes;

    // At most this many windows of the daemon are read; more is a malformed tree.
    static constexpr int maxWindows = 64;

    // `x11` puts banners back through the X server when the daemon does not answer; may be
    // null.
    BannerHosts(AtspiClient& client, ProcessId pid, const DiagnosticSink& diagnostics,
                X11Windows* x11);

    ProcessId pid() const { return pid_; }
    // The daemon's application on the accessibility bus, once it has registered there.
    AtspiAccessible* application() const { return app_.get(); }
    const std::string& busName() const { return busName_; }

    // Matches the hosts to the screens. Banners whose host went away go to their place on
    // their new host, which starts unmoved.
    Changes setLayout(const ScreenLayout& layout);

    // Re-reads the daemon's windows. None when the daemon did not answer: nothing changed.
    std::optional<Changes> refresh();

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
    // The banner's window on the accessibility bus.
    AtspiRef windowOf(const std::string& key) const;

    BannerMovability movability() const { return core_.movability(); }
    // When a refresh can tell whether the moves made so far took effect.
    std::optional<BannerHostsCore::Clock::time_point> nextCheck() const {
        return core_.nextCheck();
    }

  private:
    std::optional<std::vector<BannerHostsCore::Window>> readWindows();
    bool isBannerWindow(AtspiAccessible* window, const std::string& key);
    // Carries out planned moves; the worst outcome (a window that is gone counts as none).
    BannerHostsCore::Outcome carryOut(const std::vector<BannerHostsCore::Move>& moves,
                                      Changes& changes);
    BannerHostsCore::Outcome moveOne(const BannerHostsCore::Move& move);

    AtspiClient& client_;
    ProcessId pid_;
    const DiagnosticSink& diagnostics_;
    X11Windows* x11_;
    AtspiRef app_;
    std::string busName_;
    BannerHostsCore core_;
    std::map<std::string, AtspiRef> windows_;  // banner key -> its window
    std::map<std::string, bool> windowKinds_;  // window key -> whether it is a banner window
    bool reportedOverflow_ = false;
};

}  // namespace quillmoor::linuxdesktop
