/*
 * Feeds system events to a started mover and checks how it attaches, detaches and restores
 * windows. Simulated time moves when a test calls advance, so delays can be checked to the
 * millisecond. Created observers are counted as the sign of a new attach, and the tests that count
 * them reset the counters after starting, to leave out the first attach. Restoring comes before
 * forgetting: a window's record holds the origin the daemon gave it, and it has to survive until
 * the window is really back there.
 */
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

class SystemEvents : public testing::NotificationCenterFixture {};

TEST_F(SystemEvents, AnotherApplicationQuittingChangesNothing) {
    auto& window = addBannerWindow();
    startedMover();
    std::vector<NotificationMover::Property> told;
    mover->addListener([&](auto p) { told.push_back(p); });
    ax.resetCounters();
    // The other application is added and removed around the two events, so the mover sees a
    // changed list in which Notification Center is still running.
    sim.workspace.applications.push_back(RunningApplication{std::string("org.example.other"), 900});
    sim.workspace.emit(SystemEvent::applicationLaunched);
    sim.workspace.applications.pop_back();
    sim.workspace.emit(SystemEvent::applicationTerminated);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ax.observersCreated(), 0);
    EXPECT_TRUE(ax.positionSets().empty());
    EXPECT_EQ(window.position, topCenterOrigin);
}

TEST_F(SystemEvents, NotificationCenterQuitsAndComesBackWithAnotherProcess) {
    auto& window = addBannerWindow();
    startedMover();
    sim.quitNotificationCenter();
    sim.workspace.emit(SystemEvent::applicationTerminated);
    EXPECT_EQ(mover->status(), "Notification Center is not running");
    // Detaching puts the moved window back at the daemon's origin.
    EXPECT_EQ(window.position, systemFrame.origin);
    expectInvariants();

    auto& relaunched = sim.launchNotificationCenter(777);
    sim.accessibility.addWindow(relaunched, systemFrame);
    sim.workspace.emit(SystemEvent::applicationLaunched);
    EXPECT_EQ(mover->status(), "Watching Notification Center");
    EXPECT_EQ(mover->observedPID(), 777);
    // One record, for the new process's window; the old window's record went when it was restored.
    EXPECT_EQ(mover->hosts().size(), 1u);
}

// Each wake restarts the two-second delay. The second comes at 1000 ms, so the attach is due at
// 3000: none at 2999, one at 3000, and no further one in the ten seconds after.
TEST_F(SystemEvents, TwoWakesASecondApartGiveOneForcedAttachTwoSecondsAfterTheLast) {
    addBannerWindow();
    startedMover();
    ax.resetCounters();
    sim.workspace.emit(SystemEvent::didWake);
    advance(1000);
    sim.workspace.emit(SystemEvent::didWake);
    advance(1999);
    EXPECT_EQ(ax.observersCreated(), 0);
    advance(1);
    EXPECT_EQ(ax.observersCreated(), 1);
    advance(10'000);
    EXPECT_EQ(ax.observersCreated(), 1);
}

TEST_F(SystemEvents, StopSoonAfterAWakePreventsTheReattach) {
    startedMover();
    ax.resetCounters();
    sim.workspace.emit(SystemEvent::didWake);
    advance(1500);
    mover->stop();
    // Runs well past the 2000 ms at which the attach was due, so a timer that outlived stop would
    // show up.
    advance(5000);
    EXPECT_EQ(ax.observersCreated(), 0);
}

TEST_F(SystemEvents, ScreenChangeWhileDetachedOnlyForgetsWindows) {
    sim.quitNotificationCenter();
    startedMover();
    ax.resetCounters();
    sim.workspace.emit(SystemEvent::screenParametersChanged);
    EXPECT_TRUE(mover->hosts().empty());
    EXPECT_EQ(ax.totalReads(), 0);
    EXPECT_TRUE(ax.positionSets().empty());
}

TEST_F(SystemEvents, ScreenChangePutsWindowsBackThenTreatsThemAsNew) {
    auto& first = addBannerWindow();
    auto& second = addBannerWindow(Rect::make(1040, 125, 400, 300));
    startedMover();
    // Without this wait, timers left from the attach would blur the check for pending timers at
    // the end.
    advance(2000);  // the attach's rescans are over
    ASSERT_EQ(first.position, topCenterOrigin);
    ASSERT_EQ(second.position, (Point{514, 125}));
    // The screen grows: the system's spot moves, and so does top centre.
    sim.screens.list[0] = Screen{Rect::make(0, 0, 1920, 1080), Rect::make(0, 0, 1920, 1055)};
    ax.resetCounters();
    sim.workspace.emit(SystemEvent::screenParametersChanged);
    const auto& sets = ax.positionSets();
    ASSERT_EQ(sets.size(), 4u);
    // Both go back before either is evaluated again.
    EXPECT_EQ(sets[0].position.x + sets[1].position.x, 2 * 1040.0);
    // The new centre is 1920 / 2 = 960, less half the banner, 178, and its offset in the window,
    // 28: 754. The y values stay, since top is the daemon's own row.
    EXPECT_EQ(first.position, (Point{754, 25}));
    EXPECT_EQ(second.position, (Point{754, 125}));
    EXPECT_EQ(mover->hosts().at(element(first)).naturalOrigin, systemFrame.origin);
    EXPECT_EQ(mover->observedWindows().size(), 2u);
    EXPECT_EQ(sim.scheduler.pendingTimers(), 0u);  // no rescan series of its own
}

// A window whose restore failed is still displaced: whatever rescans it next, its record keeps
// the place the daemon gave it, so that the next restore can put it back there.
TEST_F(SystemEvents, WindowWhoseRestoreFailedGoesBackAtTopRightAfterAScreenChange) {
    auto& window = addBannerWindow();
    startedMover();
    advance(2000);
    ASSERT_EQ(window.position, topCenterOrigin);
    window.setPositionResult = ax::cannotComplete;
    sim.workspace.emit(SystemEvent::screenParametersChanged);
    ASSERT_EQ(window.position, topCenterOrigin);
    // Had the window been recorded afresh where it stood, its natural x would now be the displaced
    // 514 and top right would leave it there.
    EXPECT_EQ(mover->hosts().at(element(window)).naturalOrigin, systemFrame.origin);

    window.setPositionResult = ax::success;
    mover->setPlacement(Placement::topRight);
    EXPECT_EQ(window.position, systemFrame.origin);
}

// The forced attach after a wake also restores first. When that fails, the record is carried over
// into the new attachment, and stop gets another chance to use it.
TEST_F(SystemEvents, WindowWhoseRestoreFailedGoesBackAtQuitAfterAWake) {
    auto& window = addBannerWindow();
    startedMover();
    advance(2000);
    window.setPositionResult = ax::cannotComplete;
    sim.workspace.emit(SystemEvent::didWake);
    advance(2000);  // the forced re-attach could not put it back
    ASSERT_EQ(window.position, topCenterOrigin);
    expectInvariants();

    window.setPositionResult = ax::success;
    mover->stop();
    EXPECT_EQ(window.position, systemFrame.origin);
    EXPECT_TRUE(mover->hosts().empty());
}

TEST_F(SystemEvents, RecordOfAWindowThatIsGoneIsDroppedAtTheNextRestore) {
    auto& window = addBannerWindow();
    startedMover();
    window.setPositionResult = ax::cannotComplete;
    sim.quitNotificationCenter();
    sim.workspace.emit(SystemEvent::applicationTerminated);
    // The restore at detach failed, so the record is kept although no process is being observed.
    ASSERT_EQ(mover->hosts().size(), 1u);  // detached, still displaced
    expectInvariants();
    ax.removeWindow(app, window);
    // The screen change tries the restore again even while detached. With the window gone there is
    // nothing left to put back, so the record is dropped instead of being kept for another try.
    sim.workspace.emit(SystemEvent::screenParametersChanged);
    EXPECT_TRUE(mover->hosts().empty());
}

}  // namespace
}  // namespace quillmoor
