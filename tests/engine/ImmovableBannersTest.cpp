// The status comes from the platform, and so does what it knows against moving the banners
// of the process the engine watches.
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* notOnBus = "dunst is not on the accessibility bus: set origin in dunstrc";

class ImmovableBanners : public testing::NotificationCenterFixture {
  protected:
    sim::SimBannerProcessStatus& platform = sim.bannerProcess;

    Strings errors() const {
        Strings messages;
        for (const auto& e : sim.systemLog.entries) {
            if (e.level == LogLevel::error) {
                messages.push_back(e.message);
            }
        }
        return messages;
    }
};

TEST_F(ImmovableBanners, EveryStatusIsThePlatformsText) {
    platform.accessRequired = "no bus";
    platform.notRunning = "no daemon";
    platform.observerFailed = "cannot observe the daemon";
    platform.watching = "watching the daemon";
    ax.setTrusted(false);
    startedMover();
    EXPECT_EQ(mover->status(), "no bus");
    ax.setTrusted(true);
    advance(1500);
    EXPECT_EQ(mover->status(), "watching the daemon");
    sim.quitNotificationCenter();
    sim.workspace.emit(SystemEvent::applicationTerminated);
    EXPECT_EQ(mover->status(), "no daemon");
    sim.launchNotificationCenter();
    ax.failObserverCreation(ax::cannotComplete);
    sim.workspace.emit(SystemEvent::applicationLaunched);
    EXPECT_EQ(mover->status(), "cannot observe the daemon");
}

TEST_F(ImmovableBanners, ReasonIsTheStatusAndNothingIsMovedOrLearned) {
    auto& window = addBannerWindow();
    platform.setImmovableReason(sim::defaultNotificationCenterPid, notOnBus);
    sim.settings.values[std::string(debugLoggingKey)] = true;
    startedMover();
    advance(2000);  // the whole rescan series
    ax.post(window, ax::moved);
    advance(2000);
    sim.workspace.emit(SystemEvent::didWake);
    advance(2000);
    EXPECT_EQ(mover->status(), notOnBus);
    EXPECT_EQ(ax.setAttempts(), 0);
    EXPECT_EQ(window.position, systemFrame.origin);
    EXPECT_FALSE(mover->cachedGeometry());
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 0);
    // Once, through every rescan and re-attach, to the system log and the debug log.
    EXPECT_EQ(errors(), Strings{std::string("banners of pid 501 are left alone: ") + notOnBus});
    EXPECT_NE(logFileText().find(std::string("ERROR banners of pid 501 are left alone: ")),
              std::string::npos);
}

TEST_F(ImmovableBanners, StatusFollowsTheReasonWhileAttached) {
    auto& window = addBannerWindow();
    startedMover();
    advance(2000);
    ASSERT_EQ(window.position, topCenterOrigin);
    std::vector<NotificationMover::Property> told;
    mover->addListener([&](auto p) { told.push_back(p); });

    platform.setImmovableReason(sim::defaultNotificationCenterPid, "moves are refused");
    EXPECT_EQ(mover->status(), "moves are refused");
    EXPECT_EQ(told,
              (std::vector<NotificationMover::Property>{NotificationMover::Property::status}));
    // A new banner is left where the daemon put it, and so is every later rescan's.
    ax.resetCounters();
    auto& late = addBannerWindow(Rect::make(1040, 125, 400, 300));
    ax.post(app, ax::windowCreated, late);
    advance(2000);
    EXPECT_EQ(ax.setAttempts(), 0);
    EXPECT_EQ(late.position, (Point{1040, 125}));

    // Movable again: the status says so and every banner goes to its placement at once.
    platform.setImmovableReason(sim::defaultNotificationCenterPid, std::nullopt);
    EXPECT_EQ(mover->status(), "Watching Notification Center");
    sim.scheduler.runDue();
    EXPECT_EQ(late.position, (Point{514, 125}));

    // A reason about another process changes nothing.
    platform.setImmovableReason(777, "not this one");
    EXPECT_EQ(mover->status(), "Watching Notification Center");
    EXPECT_EQ(errors(), Strings{"banners of pid 501 are left alone: moves are refused"});
}

TEST_F(ImmovableBanners, TopRightStillPutsBackWhatWasMovedBefore) {
    auto& window = addBannerWindow();
    startedMover();
    platform.setImmovableReason(sim::defaultNotificationCenterPid, "moves do not take effect");
    mover->setPlacement(Placement::topRight);
    EXPECT_EQ(window.position, systemFrame.origin);
    mover->setPlacement(Placement::bottomLeft);
    EXPECT_EQ(window.position, systemFrame.origin);
}

}  // namespace
}  // namespace quillmoor
