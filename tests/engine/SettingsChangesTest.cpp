/*
 * Drives the mover's setters and checks their effects: the stored setting, the notice to
 * listeners, and the action on windows, the log or the login item service. Setting a value again
 * sends no notice, yet placement and debug logging are still written and applied again. Launch at
 * login differs in that the service may refuse, and the setter then takes the change back. The
 * tests call listen once the mover exists, so notices sent earlier are not recorded.
 */
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

using Property = NotificationMover::Property;

class SettingsChanges : public testing::NotificationCenterFixture {
  protected:
    std::vector<Property> told;
    // Each notice carries the value the reader sees at that moment.
    std::vector<bool> launchAtLoginSeen;

    // Reads launchAtLogin inside the callback, because a refused change is over by the time the
    // setter returns and just the final value could be seen then.
    void listen() {
        mover->addListener([this](Property p) {
            told.push_back(p);
            if (p == Property::launchAtLogin) {
                launchAtLoginSeen.push_back(mover->launchAtLogin());
            }
        });
    }
};

TEST_F(SettingsChanges, PlacementIsPersistedAndAppliedAtOnce) {
    auto& window = addBannerWindow();
    startedMover();
    listen();
    mover->setPlacement(Placement::bottomLeft);
    EXPECT_EQ(told, std::vector<Property>{Property::placement});
    EXPECT_EQ(sim.settings.string("placement"), "bottomLeft");
    // The window has moved by the time the setter returns; no simulated time has to pass.
    EXPECT_EQ(window.position, (Point{-16, 742}));
    EXPECT_EQ(mover->placement(), Placement::bottomLeft);
}

// The mover already stands at top centre. The single write shows that starting stored nothing, and
// the one extra position read is the evaluation, which finds the window in place.
TEST_F(SettingsChanges, SamePlacementNotifiesNoOneButStillWritesAndEvaluates) {
    auto& window = addBannerWindow();
    startedMover();
    listen();
    const int reads = window.reads["AXPosition"];
    mover->setPlacement(Placement::topCenter);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(sim.settings.writesOf("placement"), 1);
    EXPECT_EQ(window.reads["AXPosition"], reads + 1);
    EXPECT_EQ(sim.scheduler.pendingTimers(), 1u);  // only the attach's own series
}

TEST_F(SettingsChanges, TheAccessibilityServiceIsToldEachPlacementsAlignment) {
    addBannerWindow();
    startedMover();
    ASSERT_FALSE(ax.stackAlignments().empty());
    // Top is the daemon's own row here, so top centre fixes just the horizontal alignment and
    // leaves the vertical one unset.
    EXPECT_EQ(ax.stackAlignments().back(), (StackAlignment{Alignment::middle, std::nullopt}));
    mover->setPlacement(Placement::bottomLeft);
    EXPECT_EQ(ax.stackAlignments().back(), (StackAlignment{Alignment::start, Alignment::end}));
    mover->setPlacement(Placement::middleRight);
    EXPECT_EQ(ax.stackAlignments().back(), (StackAlignment{Alignment::end, Alignment::middle}));
}

// makeMover without a start leaves the mover detached, so the window must not even be read.
TEST_F(SettingsChanges, PlacementWhileDetachedIsOnlyPersisted) {
    addBannerWindow();
    makeMover();
    mover->setPlacement(Placement::center);
    EXPECT_EQ(sim.settings.string("placement"), "center");
    EXPECT_EQ(ax.totalReads(), 0);
}

// Top right is the daemon's own placement, so the window returns to the exact origin it was found
// at instead of a computed target.
TEST_F(SettingsChanges, TopRightPutsMovedWindowsBack) {
    auto& window = addBannerWindow();
    startedMover();
    ASSERT_EQ(window.position, topCenterOrigin);
    mover->setPlacement(Placement::topRight);
    EXPECT_EQ(window.position, systemFrame.origin);
    EXPECT_FALSE(mover->hosts().at(element(window)).isMoved);
}

TEST_F(SettingsChanges, DebugLoggingIsPersistedAndSwitchesTheLog) {
    makeMover();
    listen();
    mover->setDebugLogging(true);
    EXPECT_TRUE(log.debugLogActive());
    EXPECT_EQ(sim.settings.boolean("debugLoggingEnabled"), true);
    mover->setDebugLogging(true);
    EXPECT_EQ(told, std::vector<Property>{Property::debugLogging});
    // Two writes but one notice: the second call stored the same value again without telling
    // listeners.
    EXPECT_EQ(sim.settings.writesOf("debugLoggingEnabled"), 2);

    log.setDebugLogActive(false);  // the window dump restores a switch; the setter rewrites it
    mover->setDebugLogging(true);
    EXPECT_TRUE(log.debugLogActive());
}

TEST_F(SettingsChanges, LaunchAtLoginRegistersAndUnregisters) {
    makeMover();
    listen();
    mover->setLaunchAtLogin(false);  // unchanged: no service call
    EXPECT_EQ(sim.loginItems.registerCalls + sim.loginItems.unregisterCalls, 0);
    mover->setLaunchAtLogin(true);
    EXPECT_EQ(sim.loginItems.registerCalls, 1);
    EXPECT_EQ(sim.loginItems.currentStatus, LoginItemStatus::enabled);
    mover->setLaunchAtLogin(false);
    EXPECT_EQ(sim.loginItems.unregisterCalls, 1);
    EXPECT_EQ(launchAtLoginSeen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(sim.systemLog.entries.empty());
}

// Listeners hear of both steps, on and then off again. Taking the change back must not go through
// the service, hence no unregister call for a registration that did not happen.
TEST_F(SettingsChanges, RefusedRegistrationFlipsTheToggleBack) {
    makeMover();
    listen();
    sim.loginItems.registerError = "The operation couldn’t be completed.";
    mover->setLaunchAtLogin(true);
    EXPECT_FALSE(mover->launchAtLogin());
    EXPECT_EQ(launchAtLoginSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(sim.loginItems.registerCalls, 1);
    EXPECT_EQ(sim.loginItems.unregisterCalls, 0);
    EXPECT_EQ(systemLogMessages(),
              std::vector<std::string>{
                  "Launch at login change failed: The operation couldn’t be completed."});
    EXPECT_EQ(sim.systemLog.entries[0].level, LogLevel::error);
}

TEST_F(SettingsChanges, RefusedUnregistrationKeepsTheToggleOn) {
    // Must be set before the mover is made, so that it starts with the toggle on; setting false
    // would otherwise be no change and reach no service.
    sim.loginItems.currentStatus = LoginItemStatus::enabled;
    makeMover();
    listen();
    sim.loginItems.unregisterError = "denied";
    mover->setLaunchAtLogin(false);
    EXPECT_TRUE(mover->launchAtLogin());
    EXPECT_EQ(sim.loginItems.unregisterCalls, 1);
    EXPECT_EQ(sim.loginItems.registerCalls, 0);
}

}  // namespace
}  // namespace quillmoor
