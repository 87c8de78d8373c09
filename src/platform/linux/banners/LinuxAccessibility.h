#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/MainThreadScheduler.h"
#include "platform/linux/atspi/AtspiClient.h"
#include "platform/linux/atspi/AtspiEvents.h"
#include "platform/linux/atspi/DesktopWords.h"
#include "platform/linux/banners/BannerHosts.h"
#include "platform/linux/banners/LinuxElement.h"
#include "platform/linux/banners/ObserverHub.h"
#include "platform/linux/daemons/BannerMovability.h"
#include "platform/linux/screens/ScreenLayout.h"
#include "platform/linux/session/Diagnostics.h"
#include "platform/linux/x11/X11Windows.h"

namespace quillmoor::linuxdesktop {

// The accessibility service over AT-SPI, presenting a notification daemon in the engine's
// terms. The application element of the daemon's process lists one host window per screen
// ("AXWindows" and "AXChildren", role "AXWindow", the screen's size, settable
// "AXPosition"); a host's children are the daemon's banner windows on that screen, each an
// element with the subrole "AXNotificationCenterBanner" whose own children are what the
// daemon put inside it (its window on the accessibility bus). Setting a host's position
// moves its banners with it (BannerHosts). Every other element is the AT-SPI element itself,
// its role named the platform's way.
//
// All positions are in the engine's top-left space. Calls into the daemon are short
// (AtspiClient); a daemon that does not answer gives ax::cannotComplete, one that refuses a
// move ax::failure. Once a daemon's moves are refused or do not take effect, its hosts'
// "AXPosition" is no longer settable, and movability() says so.
class LinuxAccessibility final : public Accessibility {
  public:
    static constexpr std::string_view bannerSubrole = "AXNotificationCenterBanner";
    // At most this many children of one element are read; the rest of a huge tree is left out.
    static constexpr int maxChildren = 512;

    LinuxAccessibility(AtspiClient& client, MainThreadScheduler& scheduler,
                       const DiagnosticSink& diagnostics);
    ~LinuxAccessibility() override;

    // The display list changed: hosts follow the screens, before the engine hears of it.
    void setLayout(const ScreenLayout& layout);

    // Whether the banners of the daemon with process id `pid` can be moved; unknown for a
    // daemon not seen yet.
    BannerMovability movability(ProcessId pid) const;
    using MovabilityHandler = std::function<void(ProcessId pid, BannerMovability movability)>;
    // Called on the main thread, after the call that learned it has returned, whenever a
    // daemon's movability changes.
    void setMovabilityHandler(MovabilityHandler handler) {
        movabilityHandler_ = std::move(handler);
    }

    bool isProcessTrusted(bool prompt) override;
    AXUIElement createApplication(ProcessId pid) override;
    AXResult<std::shared_ptr<AXObserver>> createObserver(ProcessId pid,
                                                         AXObserverCallback callback) override;
    AXResult<AXAttributeValue> copyAttributeValue(const AXUIElement& element,
                                                  std::string_view attribute) override;
    AXResult<bool> isAttributeSettable(const AXUIElement& element,
                                       std::string_view attribute) override;
    std::optional<AXValue> createPointValue(Point point) override;
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute,
                              const AXValue& value) override;
    // Each daemon's stacks keep this alignment as they change. Where banners keep their own
    // height (in the daemon's own row), a new banner whose daemon resizes it once shown is placed
    // without waiting for that resize; elsewhere its height decides where it goes, so it is
    // not shown to the engine before it, and is placed once.
    void setStackAlignment(const StackAlignment& alignment) override;
    std::optional<StackCorner> ownStackCorner(ProcessId pid) override;
    bool tellsEveryChange(ProcessId pid) override;
    std::string displayName(std::string_view name) const override { return desktopWords(name); }

  private:
    BannerHosts& daemon(ProcessId pid);
    // Re-reads the daemon's windows unless that was done a moment ago (`force`: in any case;
    // `hurried`: the X server just told of a change, see BannerHosts::refresh).
    void refresh(BannerHosts& hosts, bool force, bool hurried = false);
    void announce(BannerHosts& hosts, BannerHosts::Changes changes);
    // After the hosts changed: tells of a new movability, and looks again once moves on
    // their way can be checked.
    void follow(BannerHosts& hosts);
    // Refreshes the daemon's windows `after` from now, unless a refresh is already due.
    void lookAgain(ProcessId pid, Milliseconds after);
    void tellMovability();
    void onEvents(std::vector<AtspiEventRecord> events);
    // Listens to every element's events while some daemon's banners are read over AT-SPI.
    void followEventDetail();
    bool wantsEventsFrom(const std::string& busName) const;

    AXResult<AXAttributeValue> applicationAttribute(const LinuxElement& element,
                                                    std::string_view attribute);
    AXResult<AXAttributeValue> hostAttribute(const LinuxElement& element,
                                             std::string_view attribute);
    AXResult<AXAttributeValue> bannerAttribute(const LinuxElement& element,
                                               std::string_view attribute);
    AXResult<AXAttributeValue> accessibleAttribute(const LinuxElement& element,
                                                   std::string_view attribute);
    AXResult<AXAttributeValue> children(const LinuxElement& element);
    AXResult<AXAttributeValue> text(CallResult<std::string> result);

    AtspiClient& client_;
    const DiagnosticSink& diagnostics_;
    MainThreadScheduler& scheduler_;
    ObserverHub hub_;
    X11Windows x11_;
    ScreenLayout layout_;
    StackAlignment alignment_;
    std::map<ProcessId, std::unique_ptr<BannerHosts>> daemons_;
    std::map<ProcessId, std::chrono::steady_clock::time_point> lastRefresh_;
    std::map<ProcessId, MainThreadScheduler::TimerId> checks_;
    std::map<ProcessId, BannerMovability> toldMovability_;
    MovabilityHandler movabilityHandler_;
    std::optional<MainThreadScheduler::TimerId> movabilityTimer_;
    // Last, so that its listeners go first: its filter reads the daemons.
    AtspiEvents events_;
};

}  // namespace quillmoor::linuxdesktop
