// A desktop that places its banners itself: the engine hands it the user's placement with
// the same life cycle as moved windows, and moves no window meanwhile.
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

using Corners = std::vector<std::optional<StackCorner>>;

// The first alignment is horizontal and the second vertical: start and end together mean left and
// bottom.
constexpr StackCorner bottomLeft{Alignment::start, Alignment::end};
constexpr StackCorner middleRight{Alignment::end, Alignment::middle};

// The placement means is active and the bottom left corner is stored before any mover exists. The
// tests then read desktopMeans.placed, the record of corners handed over in order, where nullopt
// stands for giving the desktop its own place back.
class DesktopMeans : public testing::NotificationCenterFixture {
  protected:
    sim::SimPlacementMeans& means = sim.placementMeans;
    sim::SimDesktopPlacement& desktopMeans = sim.placementMeans.desktopMeans;

    // Runs before a test calls startedMover, which is what lets the mover find the means and the
    // stored placement at its start.
    void SetUp() override {
        means.active = true;
        sim.settings.values[std::string(placementKey)] = std::string("bottomLeft");
    }
};

TEST_F(DesktopMeans, PlacesAtStartOnEveryChangeAndGivesTheDesktopItsOwnBack) {
    auto& window = addBannerWindow();
    startedMover();
    // The banner window stays open for this while, yet the corner is handed over just once and the
    // window stays where the desktop put it.
    advance(2000);
    EXPECT_EQ(desktopMeans.placed, Corners{bottomLeft});
    EXPECT_EQ(mover->status(), desktopMeans.statusText);
    EXPECT_EQ(mover->ownPlacement(), Placement::topCenter);  // the means' own corner
    EXPECT_FALSE(mover->hasObserver());
    EXPECT_EQ(ax.setAttempts(), 0);
    EXPECT_EQ(window.position, systemFrame.origin);

    mover->setPlacement(Placement::middleRight);
    mover->setPlacement(Placement::topCenter);  // the desktop's own
    mover->stop();
    // The four entries are the start, the change to middle right, the choice of the desktop's own
    // corner, and the stop. The last two both give nullopt, so stopping hands the place back even
    // if that was already done.
    EXPECT_EQ(desktopMeans.placed, (Corners{bottomLeft, middleRight, std::nullopt, std::nullopt}));
    EXPECT_EQ(ax.setAttempts(), 0);
}

TEST_F(DesktopMeans, NeedsNoAccessibilityAccess) {
    ax.setTrusted(false);
    startedMover();
    EXPECT_EQ(desktopMeans.placed, Corners{bottomLeft});
    EXPECT_EQ(mover->status(), desktopMeans.statusText);
    // The means goes (GNOME Shell quit, say): the banners wait for access to be moved.
    means.active = false;
    // The flag is changed first and announced second, so the mover finds the new state when it
    // reacts.
    means.changed();
    EXPECT_EQ(desktopMeans.placed, (Corners{bottomLeft, std::nullopt}));
    EXPECT_EQ(mover->status(), sim.bannerProcess.accessRequired);
}

TEST_F(DesktopMeans, APlacementItCannotGiveLeavesTheDesktopsOwnAndSaysWhy) {
    // The reach is set per corner. An unreachable one is replaced by nullopt and explained in the
    // status, while one that can be met approximately is passed on as it is.
    desktopMeans.reaches[{Alignment::start, Alignment::end}] = PlacementReach::none;
    desktopMeans.reaches[{Alignment::end, Alignment::middle}] = PlacementReach::nearest;
    startedMover();
    EXPECT_EQ(desktopMeans.placed, Corners{std::nullopt});
    EXPECT_EQ(mover->status(), "cannot place banners there");
    EXPECT_EQ(mover->reach(Placement::bottomLeft), PlacementReach::none);
    EXPECT_EQ(mover->reach(Placement::middleRight), PlacementReach::nearest);
    EXPECT_EQ(mover->reach(Placement::topLeft), PlacementReach::exact);
    mover->setPlacement(Placement::middleRight);
    EXPECT_EQ(desktopMeans.placed, (Corners{std::nullopt, middleRight}));
    EXPECT_EQ(mover->status(), desktopMeans.statusText);
}

// While the daemon is gone the status says so, but no nullopt is recorded. On its return the
// corner is handed over again, hence bottomLeft twice: a new process cannot be taken to know it.
TEST_F(DesktopMeans, ADaemonRestartingBehindItsMeansTakesNothingBack) {
    means.needsDaemon = true;  // mako's modes, say: the means of one daemon
    startedMover();
    sim.quitNotificationCenter();
    sim.workspace.emit(SystemEvent::applicationTerminated);
    EXPECT_EQ(mover->status(), sim.bannerProcess.notRunning);
    sim.launchNotificationCenter(777);
    sim.workspace.emit(SystemEvent::applicationLaunched);
    EXPECT_EQ(mover->status(), desktopMeans.statusText);
    EXPECT_EQ(desktopMeans.placed, (Corners{bottomLeft, bottomLeft}));
    EXPECT_FALSE(mover->hasObserver());
}

TEST_F(DesktopMeans, FollowsTheMeansAndItsOffer) {
    std::vector<NotificationMover::Property> told;
    startedMover();
    mover->addListener([&](NotificationMover::Property p) { told.push_back(p); });
    EXPECT_FALSE(mover->offer());
    desktopMeans.offerTitle = "Switch On the Extension";
    desktopMeans.statusText = "the extension is off";
    means.changed();
    EXPECT_EQ(mover->offer(), "Switch On the Extension");
    EXPECT_EQ(mover->status(), "the extension is off");
    // The list is searched and not compared as a whole, since one change may announce other
    // properties too.
    EXPECT_NE(std::find(told.begin(), told.end(), NotificationMover::Property::means), told.end());
    mover->acceptOffer();
    EXPECT_EQ(desktopMeans.offersAccepted, 1);

    // The means goes: windows are moved as before, and the desktop got its own back.
    means.active = false;
    means.changed();
    EXPECT_TRUE(mover->hasObserver());
    EXPECT_EQ(mover->status(), sim.bannerProcess.watching);
    EXPECT_FALSE(mover->offer());
    EXPECT_EQ(mover->reach(Placement::center), PlacementReach::exact);
    // Only the last entry matters here: it shows that the corner was taken back before windows are
    // moved again, so the two ways of placing do not add up.
    EXPECT_EQ(desktopMeans.placed.back(), std::nullopt);
    expectInvariants();
}

}  // namespace
}  // namespace quillmoor
