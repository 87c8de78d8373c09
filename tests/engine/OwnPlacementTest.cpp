#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

using Property = NotificationMover::Property;

constexpr StackCorner bottomLeftCorner{Alignment::start, Alignment::end};

// A daemon that shows banners at bottom left: a 400x300 host at the bottom of the visible
// frame (0, 25, 1440, 805), its 356x76 banner 12 from the left and bottom edges, so 32 from
// the host's right edge and 212 below its top.
class OwnPlacement : public testing::NotificationCenterFixture {
  protected:
    static constexpr Rect bottomLeftFrame = Rect::make(0, 530, 400, 300);

    sim::SimElement& addBottomLeftWindow() {
        sim::SimElement& window = ax.addWindow(app, bottomLeftFrame);
        sim::SimElement& banner = ax.addChild(window);
        banner.subrole = "AXNotificationCenterBanner";
        banner.setFrame(Rect::make(12, 742, 356, 76));
        return window;
    }

    NotificationMover& startedWith(Placement placement) {
        sim.settings.values[std::string(placementKey)] = std::string(rawValue(placement));
        return startedMover();
    }

    void evaluateAll() {
        mover->schedulePendingEvaluation(Milliseconds{0});
        sim.scheduler.runDue();
    }
};

TEST_F(OwnPlacement, TheDaemonsCornerIsLeftAloneAndEveryOtherPlacementMovesToIt) {
    ax.setOwnStackCorner(bottomLeftCorner);
    auto& window = addBottomLeftWindow();
    startedWith(Placement::bottomLeft);
    EXPECT_EQ(mover->ownPlacement(), Placement::bottomLeft);
    EXPECT_TRUE(ax.positionSets().empty());

    // The host's banner lands where each placement says; top right is a placement like any
    // other, 12 from the top of the visible frame (y 25 + 12 - 212).
    const struct {
        Placement placement;
        Point origin;
    } cases[] = {
        {Placement::topRight, {1060, -175}},
        {Placement::topLeft, {0, -175}},
        {Placement::center, {530, 178}},
        // The daemon's own row: its own distance from the bottom edge.
        {Placement::bottomRight, {1060, 530}},
        {Placement::bottomLeft, {0, 530}},  // put back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.placement)));
        mover->setPlacement(c.placement);
        EXPECT_EQ(window.position, c.origin);
    }
    EXPECT_FALSE(mover->hosts().begin()->second.isMoved);
}

TEST_F(OwnPlacement, ADaemonSeenElsewhereMovesTheOwnPlacementAndPlacesAgain) {
    auto& window = addBottomLeftWindow();
    startedWith(Placement::topRight);
    std::vector<Property> told;
    mover->addListener([&](Property p) { told.push_back(p); });
    // Until a banner shows where the daemon puts them, top right is its own.
    EXPECT_EQ(mover->ownPlacement(), Placement::topRight);
    EXPECT_TRUE(ax.positionSets().empty());

    ax.setOwnStackCorner(bottomLeftCorner);
    evaluateAll();
    EXPECT_EQ(mover->ownPlacement(), Placement::bottomLeft);
    EXPECT_EQ(told, std::vector<Property>{Property::ownPlacement});
    EXPECT_EQ(sim.settings.string(ownPlacementKey), "bottomLeft");
    // Top right is no longer the daemon's row: the stack keeps its top edge there.
    EXPECT_EQ(ax.stackAlignments().back(), (StackAlignment{Alignment::end, Alignment::start}));
    EXPECT_EQ(window.position, (Point{1060, -175}));

    // Seen again at the same corner: nothing more is told or stored.
    const int writes = sim.settings.writesOf(ownPlacementKey);
    evaluateAll();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(sim.settings.writesOf(ownPlacementKey), writes);
}

TEST_F(OwnPlacement, TheLastSeenCornerIsReadAtStartAndAnythingElseIsTopRight) {
    const struct {
        std::optional<sim::SettingValue> stored;
        Placement expected;
    } cases[] = {
        {std::nullopt, Placement::topRight},
        {std::string("bottomLeft"), Placement::bottomLeft},
        {std::string("Bottom Left"), Placement::topRight},
        {true, Placement::topRight},
    };
    for (const auto& c : cases) {
        sim.settings.values.erase(std::string(ownPlacementKey));
        if (c.stored) {
            sim.settings.values[std::string(ownPlacementKey)] = *c.stored;
        }
        EXPECT_EQ(makeMover().ownPlacement(), c.expected);
    }
}

}  // namespace
}  // namespace quillmoor
