/*
 * Checks the arithmetic that turns a placement into a window origin against hand-computed numbers.
 * Screen rects count y upward, window frames count it downward from the top of the first listed
 * screen, and toTopLeftCoordinates flips the one into the other. targetWindowOrigin works out
 * where the banner belongs, then subtracts the banner's offset inside its window, because it is
 * the window that gets moved. naturalOriginForNewWindow and screenForFrame choose among the
 * screens by overlap. The fixture is built anew for each test, so edits to its simulated screen
 * list do not carry over.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/PlacementGeometry.h"
#include "platform/sim/SimServices.h"

namespace quillmoor {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One 1440 by 900 screen whose visible frame leaves out a 25-point menu bar and a 70-point
// dock.
class PlacementGeometry : public ::testing::Test {
  protected:
    sim::SimScreens screens;
    const Screen builtIn{Rect::make(0, 0, 1440, 900), Rect::make(0, 70, 1440, 805)};
    // Reaches up to 100 + 1080 = 1180, above the first screen's top at 900, so its top edge turns
    // negative once converted.
    const Screen external{Rect::make(1440, 100, 1920, 1080), Rect::make(1440, 100, 1920, 1055)};

    PlacementGeometry() { screens.list = {builtIn}; }

    // Gives the target of a window standing at its natural origin. The banner starts 400 - 16 -
    // 356 = 28 into the window, and that offset is subtracted in the x values the tests expect.
    // With a top inset of 0, the window's y is also the banner's.
    Point target(Placement p, PlacementRow ownRow = PlacementRow::top) {
        const Rect w = Rect::make(1040, 25, 400, 300);
        const Point n{1040, 25};
        const Rect v = toTopLeftCoordinates(screens, builtIn.visibleFrame);
        return targetWindowOrigin(w, n, BannerGeometry{16, 0, Size{356, 76}}, p, v, ownRow);
    }
};

// The flip subtracts the rect's upper edge from the first screen's height: 900 - (70 + 805) = 25.
TEST_F(PlacementGeometry, VisibleFrameConverts) {
    EXPECT_EQ(toTopLeftCoordinates(screens, builtIn.visibleFrame), Rect::make(0, 25, 1440, 805));
    EXPECT_EQ(toTopLeftCoordinates(screens, builtIn.frame), Rect::make(0, 0, 1440, 900));
}

// 900 - (100 + 1080) = -280: the height used is the first screen's, not that of the screen being
// converted.
TEST_F(PlacementGeometry, SecondScreenConvertsAgainstTheFirst) {
    screens.list = {builtIn, external};
    EXPECT_EQ(toTopLeftCoordinates(screens, external.frame), Rect::make(1440, -280, 1920, 1080));
}

// With no screen to measure from, the rect's own upper edge, 300 + 40 = 340, stands in for the
// screen height, so y becomes 0.
TEST_F(PlacementGeometry, EmptyDisplayListConvertsAgainstTheRectItself) {
    screens.list.clear();
    EXPECT_EQ(toTopLeftCoordinates(screens, Rect::make(10, 300, 50, 40)),
              Rect::make(10, 0, 50, 40));
}

// A height cached from the first call would still give 890 after the list has changed.
TEST_F(PlacementGeometry, TheDisplayListIsReadAfreshOnEveryCall) {
    EXPECT_EQ(toTopLeftCoordinates(screens, Rect::make(0, 0, 10, 10)).origin.y, 890);
    screens.list.front().frame = Rect::make(0, 0, 1440, 1000);
    EXPECT_EQ(toTopLeftCoordinates(screens, Rect::make(0, 0, 10, 10)).origin.y, 990);
}

TEST_F(PlacementGeometry, TargetsOfTheSpecExample) {
    // 0 + 12 - 28 = -16: the window hangs over the screen's edge so that the banner itself starts
    // at the 12-point margin.
    EXPECT_EQ(target(Placement::topLeft), (Point{-16, 25}));
    // The visible frame ends at 25 + 805 = 830, and 830 - 12 - 76 = 742.
    EXPECT_EQ(target(Placement::bottomLeft), (Point{-16, 742}));
    // x is 720 - 178 - 28 = 514; y is the frame's middle, 427.5, less half the banner, 38.
    EXPECT_EQ(target(Placement::center), (Point{514, 390}));  // 389.5 rounds away from zero
    EXPECT_EQ(target(Placement::bottomRight), (Point{1044, 742}));
    EXPECT_EQ(target(Placement::topCenter), (Point{514, 25}));
}

TEST_F(PlacementGeometry, TargetsOfTheOtherPlacements) {
    // x by column: left −16, centre 514, right 1044; y by row: top 25, middle 390, bottom 742.
    EXPECT_EQ(target(Placement::topRight), (Point{1044, 25}));
    EXPECT_EQ(target(Placement::middleLeft), (Point{-16, 390}));
    EXPECT_EQ(target(Placement::middleRight), (Point{1044, 390}));
    EXPECT_EQ(target(Placement::bottomCenter), (Point{514, 742}));
}

// The window's current y of 400 must not count, or a window already moved down would stay down
// when sent to the top row. With an inset of 10 the banner belongs at 37 + 10 = 47, which puts the
// window back at 37.
TEST_F(PlacementGeometry, TopRowKeepsTheNaturalHeightPlusInset) {
    const Rect v = Rect::make(0, 25, 1440, 805);
    const BannerGeometry g{16, 10, Size{356, 76}};
    // by = N.y + t, result y = by − t = N.y, whatever the window's current y.
    const Point t = targetWindowOrigin(Rect::make(300, 400, 400, 300), Point{1040, 37}, g,
                                       Placement::topLeft, v);
    EXPECT_EQ(t, (Point{-16, 37}));
}

// What the engine tells of a placement's alignment is where targetWindowOrigin puts the
// banner: flush with the margin at the start or end, centred in the middle, the natural
// height in the row the daemon shows banners in itself, whichever row that is.
TEST_F(PlacementGeometry, TheAlignmentOfEachPlacementIsWhereItsTargetPutsTheBanner) {
    const Rect v = toTopLeftCoordinates(screens, builtIn.visibleFrame);
    const BannerGeometry g{16, 0, Size{356, 76}};
    for (const PlacementRow ownRow :
         {PlacementRow::top, PlacementRow::middle, PlacementRow::bottom}) {
        for (const Placement p : allPlacements) {
            SCOPED_TRACE(std::string(rawValue(p)) + " with the daemon's own row " +
                         std::to_string(static_cast<int>(ownRow)));
            const Point origin = target(p, ownRow);
            // The window is 400 wide and the banner 16 from its right edge.
            const Rect banner = Rect::make(origin.x + 400 - 16 - 356, origin.y, 356, 76);
            const StackAlignment alignment = stackAlignmentOf(p, ownRow);
            switch (alignment.horizontal) {
                case Alignment::start:
                    EXPECT_EQ(banner.minX(), v.minX() + placementMargin);
                    break;
                case Alignment::middle:
                    EXPECT_EQ(banner.midX(), v.midX());
                    break;
                case Alignment::end:
                    EXPECT_EQ(banner.maxX(), v.maxX() - placementMargin);
                    break;
            }
            // An absent vertical alignment means the daemon's own row. With bottom as that row, a
            // top placement is aligned to the margin, at 25 + 12 = 37, instead of keeping the
            // natural 25.
            EXPECT_EQ(alignment.vertical.has_value(), rowOf(p) != ownRow);
            if (!alignment.vertical) {
                EXPECT_EQ(banner.minY(), 25 + g.insetFromTop);  // the natural height
            } else if (*alignment.vertical == Alignment::start) {
                EXPECT_EQ(banner.minY(), v.minY() + placementMargin);
            } else if (*alignment.vertical == Alignment::middle) {
                // The target y is rounded from 389.5 to 390, which puts the banner's middle at 428
                // against the frame's 427.5.
                EXPECT_NEAR(banner.midY(), v.midY(), 0.5);
            } else {
                EXPECT_EQ(banner.maxY(), v.maxY() - placementMargin);
            }
        }
    }
}

TEST_F(PlacementGeometry, EachCornerOfTheDaemonsIsThePlacementThatLeavesItsBannersThere) {
    const Alignment along[] = {Alignment::start, Alignment::middle, Alignment::end};
    for (const Alignment vertical : along) {
        for (const Alignment horizontal : along) {
            const Placement p = placementAt(StackCorner{horizontal, vertical});
            EXPECT_EQ(stackAlignmentOf(p, PlacementRow::bottom).horizontal, horizontal);
            // With top as the own row, a top placement reports no vertical alignment, so value_or
            // supplies the start that this pair began with. The middle and bottom rows report
            // their own.
            EXPECT_EQ(stackAlignmentOf(p, PlacementRow::top).vertical.value_or(Alignment::start),
                      vertical);
        }
    }
    EXPECT_EQ(placementAt(StackCorner{}), Placement::topRight);
    EXPECT_EQ(placementAt(StackCorner{Alignment::start, Alignment::end}), Placement::bottomLeft);
}

TEST_F(PlacementGeometry, HalvesRoundAwayFromZero) {
    const BannerGeometry g{0, 0, Size{1, 1}};
    // Left column: bx = V.minX + 12, ox = W.width − 1.
    const auto x = [&](double vx, double ww) {
        return targetWindowOrigin(Rect::make(0, 0, ww, 10), Point{0, 0}, g, Placement::topLeft,
                                  Rect::make(vx, 0, 100, 100))
            .x;
    };
    EXPECT_EQ(x(0.5, 1), 13);     // 12.5
    // The banner's offset is 25 - 1 = 24, so x is -0.5 + 12 - 24 = -12.5. Rounding halves upward
    // would give -12, a difference that positive numbers cannot show.
    EXPECT_EQ(x(-0.5, 25), -13);  // −12.5
    EXPECT_EQ(x(0.49, 1), 12);    // 12.49
    const auto y = [&](double ny) {
        return targetWindowOrigin(Rect::make(0, 0, 10, 10), Point{0, ny}, g, Placement::topLeft,
                                  Rect::make(0, 0, 100, 100))
            .y;
    };
    // Rounding halves to even would give 2 and -2 here.
    EXPECT_EQ(y(2.5), 3);
    EXPECT_EQ(y(-2.5), -3);
}

// The banner sits 2628 into this wide window, so x is -2616. Clamping the window to the screen
// would pull the banner off its margin.
TEST_F(PlacementGeometry, TargetIsNotClamped) {
    const Point t =
        targetWindowOrigin(Rect::make(0, 0, 3000, 300), Point{0, -500}, defaultBannerGeometry,
                           Placement::topLeft, Rect::make(0, 25, 1440, 805));
    EXPECT_EQ(t, (Point{12 - (3000 - 16 - 356), -500}));
}

// A window sized like a screen belongs at that screen's top left, wherever it is found. 1921x1079
// is 1 off the external screen both ways, so x 1500 becomes 1440.
TEST_F(PlacementGeometry, NaturalOriginOfAScreenSizedWindow) {
    screens.list = {builtIn, external};
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(1500, -280, 1921, 1079)),
              (Point{1440, -280}));
    // Within 2 points is strict.
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(1500, -280, 1922, 1080)),
              (Point{1500, -280}));
}

TEST_F(PlacementGeometry, NaturalOriginOfASmallWindowIsItsOwn) {
    screens.list = {builtIn, external};
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(1084, 7, 356, 76)), (Point{1084, 7}));
}

// Both screens match the window's size, so overlap decides: at x 700 it covers 300 points of the
// left one and 700 of the right.
TEST_F(PlacementGeometry, NaturalOriginPrefersTheScreenOverlappedMost) {
    const Screen left{Rect::make(0, 0, 1000, 800), Rect::make(0, 0, 1000, 800)};
    const Screen right{Rect::make(1000, 0, 1000, 800), Rect::make(1000, 0, 1000, 800)};
    screens.list = {left, right};
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(700, 0, 1000, 800)), (Point{1000, 0}));
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(300, 0, 1000, 800)), (Point{0, 0}));
}

// At x 500 both screens are covered by 500 points. Reversing the list reverses the answer, so list
// order breaks the tie, not position.
TEST_F(PlacementGeometry, NaturalOriginTieGoesToTheEarlierScreen) {
    const Screen left{Rect::make(0, 0, 1000, 800), Rect::make(0, 0, 1000, 800)};
    const Screen right{Rect::make(1000, 0, 1000, 800), Rect::make(1000, 0, 1000, 800)};
    screens.list = {left, right};
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(500, 0, 1000, 800)), (Point{0, 0}));
    screens.list = {right, left};
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(500, 0, 1000, 800)), (Point{1000, 0}));
    // Neither overlapped: still the earlier one.
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(5000, 0, 1000, 800)), (Point{1000, 0}));
}

TEST_F(PlacementGeometry, NaturalOriginWithoutScreensIsTheWindowsOwn) {
    screens.list.clear();
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(3, 4, 1440, 900)), (Point{3, 4}));
}

// Once converted, the external screen spans y -280 to 800, so the 300-point height fits within
// both screens and the widths alone decide.
TEST_F(PlacementGeometry, ScreenForFrameTakesTheLargestOverlap) {
    screens.list = {builtIn, external};
    EXPECT_EQ(screenForFrame(screens, Rect::make(1300, 0, 400, 300)), external);  // 260 vs 140
    EXPECT_EQ(screenForFrame(screens, Rect::make(1200, 0, 400, 300)), builtIn);   // 240 vs 160
    EXPECT_EQ(screenForFrame(screens, Rect::make(1240, 0, 400, 300)), builtIn);   // a tie
}

TEST_F(PlacementGeometry, ScreenForFrameOutsideEveryScreenIsTheMainScreen) {
    screens.list = {builtIn, external};
    // The main screen is the second in the list here, so a fallback to the first listed screen
    // would fail the test.
    screens.mainOverride = std::optional<Screen>(external);
    EXPECT_EQ(screenForFrame(screens, Rect::make(-5000, -5000, 400, 300)), external);
    // Only touching is no overlap.
    EXPECT_EQ(screenForFrame(screens, Rect::make(-400, 0, 400, 300)), external);
    // The override is set but holds no screen, which stands for having no main screen; the answer
    // is then none, not a listed screen.
    screens.mainOverride = std::optional<Screen>();
    EXPECT_EQ(screenForFrame(screens, Rect::make(-5000, -5000, 400, 300)), std::nullopt);
}

TEST_F(PlacementGeometry, ScreenForFrameWithoutScreensIsTheMainScreen) {
    screens.list.clear();
    EXPECT_EQ(screenForFrame(screens, Rect::make(0, 0, 400, 300)), std::nullopt);
    screens.mainOverride = std::optional<Screen>(builtIn);
    EXPECT_EQ(screenForFrame(screens, Rect::make(0, 0, 400, 300)), builtIn);
}

TEST_F(PlacementGeometry, NonFiniteFramesGetAnAnswer) {
    // Which screen a NaN frame overlaps is not defined (intersectionArea's min and max pass
    // NaN over); what matters is an answer from the list, no failure.
    screens.list = {builtIn, external};
    screens.mainOverride = std::optional<Screen>();
    const auto screen = screenForFrame(screens, Rect::make(nan, nan, 400, 300));
    EXPECT_TRUE(!screen || *screen == builtIn || *screen == external);
    // Comparisons with NaN are false, so this size matches no screen and the window keeps its own
    // origin.
    EXPECT_EQ(naturalOriginForNewWindow(screens, Rect::make(1, 2, nan, nan)), (Point{1, 2}));
    const Point p = naturalOriginForNewWindow(screens, Rect::make(nan, nan, 1440, 900));
    EXPECT_EQ(p, (Point{0, 0}));  // sized like the first screen
}

}  // namespace
}  // namespace quillmoor
