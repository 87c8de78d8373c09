/*
 * Exercises classifyWindow and isBannerSized against simulated accessibility trees. A test hangs
 * elements below one window, scripts what their attributes answer, and compares the resulting
 * WindowKind. Together the cases pin the ranking: a widget editor button ends the walk as a panel,
 * a walk that outruns nodeBudget is indeterminate, and then come banner elements, the widget flag,
 * frames that pass the size test, and unknown. A window whose child list is absent, unreadable or
 * of the wrong type is empty. The later groups check the budget to the exact entry, and show that
 * cycles, huge trees and non-finite frames still give a kind with a text form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SimDesktopFixture.h"
#include "engine/Classification.h"
#include "platform/TextForms.h"
#include "platform/sim/SimDesktop.h"

namespace quillmoor {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr const char* bannerSubrole = "AXNotificationCenterBanner";

// Each test gets its own window and host frame. Elements are added through references that stay in
// use while further elements are added, so a test can alter one and classify again.
class Classification : public testing::SimDesktopFixture {
  protected:
    // A host window of 1000 by 600 at the origin.
    Rect hostFrame = Rect::make(0, 0, 1000, 600);
    // The window is a bare element that belongs to no application, because classifyWindow is
    // called directly and no mover is involved.
    sim::SimElement& window = ax.newElement("AXWindow");

    // Walks the tree afresh on each call, reading hostFrame as it is then. This lets a test change
    // the tree or the host frame between two calls and compare the outcomes.
    WindowKind classify() { return classifyWindow(ax, ax.element(window), hostFrame); }

    // Adds an element that counts as a banner by its subrole, whatever its depth. Passing another
    // subrole gives an element with the same frame that has to pass the size test instead.
    sim::SimElement& banner(sim::SimElement& parent, const Rect& frame,
                            const char* subrole = bannerSubrole) {
        sim::SimElement& e = ax.addChild(parent);
        e.subrole = subrole;
        e.setFrame(frame);
        return e;
    }
    // Sets no frame, so an element made here is judged by its identifier and cannot turn the
    // result into a banner through the size test.
    sim::SimElement& withIdentifier(sim::SimElement& parent, const char* identifier) {
        sim::SimElement& e = ax.addChild(parent);
        e.identifier = identifier;
        return e;
    }
};

// -- Outcomes of the walk.

TEST_F(Classification, WindowWithoutChildrenIsEmpty) {
    EXPECT_EQ(classify(), WindowKind::empty());
}

// The window does have a child, so the empty result comes from the unusable answer to the children
// read and not from a missing child. Both a failed read and a string in place of a list are
// covered.
TEST_F(Classification, UnreadableOrMistypedChildrenOfTheWindowAreEmpty) {
    ax.addChild(window);
    window.failRead(ax::children);
    EXPECT_EQ(classify(), WindowKind::empty());
    window.answerRead(ax::children, std::string("not a list"));
    EXPECT_EQ(classify(), WindowKind::empty());
}

// The window carries both a panel identifier and a banner subrole, either of which would decide
// the result on a child. The plain child is needed to get unknown instead of empty, and the read
// count shows that the identifier was not even asked for.
TEST_F(Classification, TheWindowItselfIsNotExamined) {
    window.identifier = "widget-editor-button";
    window.subrole = bannerSubrole;
    ax.addChild(window);
    EXPECT_EQ(classify(), WindowKind::unknown());
    EXPECT_EQ(window.reads.count(std::string(ax::identifier)), 0u);
}

// Children that answer nothing still count as children. That is the difference between unknown,
// where something was there to examine, and empty.
TEST_F(Classification, ChildrenWithNothingReadableAreUnknown) {
    for (int i = 0; i < 3; ++i) {
        sim::SimElement& child = ax.addChild(window, std::nullopt);
        child.failRead(ax::children);
    }
    EXPECT_EQ(classify(), WindowKind::unknown());
}

// The union runs from the upper banner's top at 10 to the lower one's bottom at 80 + 60 = 140,
// which gives the height of 130. The description puts the size before the origin.
TEST_F(Classification, TwoBannerElementsGiveTheirUnion) {
    banner(window, Rect::make(100, 10, 300, 60));
    banner(window, Rect::make(100, 80, 300, 60));
    const WindowKind kind = classify();
    EXPECT_EQ(kind, WindowKind::banner(Rect::make(100, 10, 300, 130)));
    EXPECT_EQ(kind.description(), "banner 300x130 at 100,10");
}

// The banner hangs below a chain of seven elements, at depth 8. Recognition by subrole therefore
// has no depth limit, unlike the size test, which ends at depth 3.
TEST_F(Classification, BannerElementsAreFoundAtAnyDepth) {
    banner(chain(window, 7), Rect::make(50, 20, 356, 76));
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(50, 20, 356, 76)));
}

// The banner is met at depth 1 and the button at depth 5, so a banner already recorded has to be
// dropped when the button turns up. Returning at the first banner would break this.
TEST_F(Classification, WidgetEditorButtonAnywhereIsThePanelEvenAfterBanners) {
    banner(window, Rect::make(100, 10, 300, 60));
    withIdentifier(chain(window, 4), "widget-editor-button");
    EXPECT_EQ(classify(), WindowKind::panel());
}

// The second child is already waiting when the button is examined. Its read count of zero shows
// that the walk returns on the spot and does not finish the level.
TEST_F(Classification, PanelStopsTheWalkAtOnce) {
    withIdentifier(window, "widget-editor-button");
    sim::SimElement& later = ax.addChild(window);
    EXPECT_EQ(classify(), WindowKind::panel());
    EXPECT_EQ(later.readCount(), 0);
}

// The bare word with nothing after it is the shortest identifier that matches the prefix.
TEST_F(Classification, WidgetPrefixSetsTheFlag) {
    withIdentifier(window, "widget");
    EXPECT_EQ(classify(), WindowKind::widgets());
}

TEST_F(Classification, IdentifierBeginningWithWidgetSetsTheFlag) {
    withIdentifier(chain(window, 5), "widget-weather");
    EXPECT_EQ(classify(), WindowKind::widgets());
}

// The match is a case-sensitive comparison at the start of the identifier, not a search within it.
// Neither element sets the flag, and without a frame neither passes the size test, which leaves
// unknown.
TEST_F(Classification, IdentifierOnlyContainingWidgetDoesNot) {
    withIdentifier(window, "my-widget");
    withIdentifier(window, "Widget");  // letter case counts
    EXPECT_EQ(classify(), WindowKind::unknown());
}

// A number as identifier and a boolean as subrole are ignored rather than treated as errors, so
// the element goes on to the size test. There 300 by 60 at y 100 passes for a host of 1000 by 600.
TEST_F(Classification, MistypedIdentifierAndSubroleReadAsAbsent) {
    sim::SimElement& e = ax.addChild(window);
    e.answerRead(ax::identifier, 1.0);
    e.answerRead(ax::subrole, true);
    e.setFrame(Rect::make(0, 100, 300, 60));  // passes the size test
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(0, 100, 300, 60)));
}

// A banner subrole settles how the element is handled even if its frame is unusable: its children
// stay unvisited. The second half shows that the walk itself goes on, since a sibling added after
// the banner still sets the widget flag.
TEST_F(Classification, BannerWithZeroWidthIsNeitherRecordedNorDescended) {
    sim::SimElement& b = banner(window, Rect::make(100, 10, 0, 60));
    withIdentifier(b, "widget-editor-button");  // would be the panel if it were walked
    EXPECT_EQ(classify(), WindowKind::unknown());
    withIdentifier(window, "widget-x");
    EXPECT_EQ(classify(), WindowKind::widgets());
}

// A banner needs both halves of its frame. First the size read fails while the position is good.
TEST_F(Classification, BannerWithoutReadableFrameIsNotRecorded) {
    sim::SimElement& b = banner(window, Rect::make(100, 10, 300, 60));
    b.failRead(ax::size);
    EXPECT_EQ(classify(), WindowKind::unknown());
    // Now the size is absent and the position read fails, so the second result covers a missing
    // value as well as a refused one.
    b.size.reset();
    b.readOverrides.clear();
    b.failRead(ax::position);
    EXPECT_EQ(classify(), WindowKind::unknown());
}

// Normalising the first rectangle would turn it into 300 by 60 at 100,10, a plausible banner. The
// unknown result shows that a negative width or height is rejected as it stands.
TEST_F(Classification, BannerWithNegativeSizeIsNotRecorded) {
    banner(window, Rect::make(400, 10, -300, 60));
    banner(window, Rect::make(100, 100, 300, -60));
    EXPECT_EQ(classify(), WindowKind::unknown());
}

// The child's frame would pass the size test at depth 2. It is not considered because the walk
// does not go below a banner element, even one whose own frame was rejected.
TEST_F(Classification, BannerSubtreeIsNotSizeTested) {
    sim::SimElement& b = banner(window, Rect::make(100, 10, 0, 0));
    ax.addChild(b).setFrame(Rect::make(0, 100, 300, 60));
    EXPECT_EQ(classify(), WindowKind::unknown());
}

// The subrole must not be matched by its beginning alone, as a window-like subrole shares that
// beginning with the real banner.
TEST_F(Classification, SubroleEndingInWindowIsAnOrdinaryElement) {
    sim::SimElement& w =
        banner(window, Rect::make(0, 100, 300, 60), "AXNotificationCenterBannerWindow");
    // The outer element passes the size test too, but the result is the inner frame alone and not
    // the union of both: a banner element outranks frames found by size.
    banner(w, Rect::make(10, 20, 356, 76));
    // Descended: the banner below it counts.
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(10, 20, 356, 76)));
    // With the inner banner gone, the outer element's own frame is what is left to decide.
    w.children.clear();
    // Size-tested at depth 1.
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(0, 100, 300, 60)));
}

TEST_F(Classification, OtherSubrolesAreOrdinaryElements) {
    banner(window, Rect::make(0, 100, 300, 60), "AXStandardWindow");
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(0, 100, 300, 60)));
}

// The flag is set before the banner is reached, so this checks the ranking at the end of the walk
// and not the order in which the elements were met.
TEST_F(Classification, BannerElementsWinOverTheWidgetFlag) {
    withIdentifier(window, "widget-clock");
    banner(window, Rect::make(100, 10, 300, 60));
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(100, 10, 300, 60)));
}

// The frame alone would give a banner. A widget identifier on a sibling is enough to overrule it.
TEST_F(Classification, WidgetFlagWinsOverFallbackFrames) {
    ax.addChild(window).setFrame(Rect::make(0, 100, 300, 60));
    withIdentifier(window, "widget-clock");
    EXPECT_EQ(classify(), WindowKind::widgets());
}

// The frames span x from 0 to 300 and y from 50 to 160, hence a union of 300 by 110 at 0,50.
// Elements on different levels contribute to the same union.
TEST_F(Classification, FallbackFramesGiveTheirUnion) {
    ax.addChild(window).setFrame(Rect::make(0, 100, 300, 60));
    chain(window, 3).setFrame(Rect::make(10, 50, 240, 40));  // depth 3
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(0, 50, 300, 110)));
}

TEST_F(Classification, FallbackTestsOnlyDownToDepthThree) {
    sim::SimElement& atThree = chain(window, 3);
    atThree.setFrame(Rect::make(0, 100, 240, 40));
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(0, 100, 240, 40)));

    // The frame is taken away from depth 3 so that the one at depth 4, which has the same values,
    // is the sole candidate left.
    atThree.position.reset();
    atThree.size.reset();
    sim::SimElement& atFour = ax.addChild(atThree);
    atFour.setFrame(Rect::make(0, 100, 240, 40));
    EXPECT_EQ(classify(), WindowKind::unknown());
    // Below depth 3 the position is not read at all, which saves reads on deep trees. The children
    // are still read, because an identifier or a banner subrole counts at any depth.
    EXPECT_EQ(atFour.reads.count(std::string(ax::position)), 0u);
    EXPECT_EQ(atFour.reads.count(std::string(ax::children)), 1u);  // still walked
}

// -- isBannerSized.

TEST(IsBannerSized, TheSpecExample) {
    // The relative limits are strict. For this host they are 600 wide, 360 high and a top edge at
    // 300: a value equal to a limit fails, while a top edge at 299.9 passes.
    const Rect host = Rect::make(0, 0, 1000, 600);
    EXPECT_TRUE(isBannerSized(Rect::make(0, 100, 240, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 100, 600, 40), host));   // 0.6 of the width
    EXPECT_FALSE(isBannerSized(Rect::make(0, 100, 240, 360), host));  // 0.6 of the height
    EXPECT_FALSE(isBannerSized(Rect::make(0, 300, 240, 40), host));   // half the height
    EXPECT_TRUE(isBannerSized(Rect::make(0, 299.9, 240, 40), host));
}

// This host is big enough that 0.6 of its sides, 1200 and 600, lie above the fixed limits. So the
// fixed range decides: 240 to 720 wide and 40 to 480 high, with both ends allowed.
TEST(IsBannerSized, BoundsAreInclusive) {
    const Rect host = Rect::make(0, 0, 2000, 1000);
    EXPECT_TRUE(isBannerSized(Rect::make(0, 0, 720, 480), host));
    EXPECT_TRUE(isBannerSized(Rect::make(0, 0, 240, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 0, 720.5, 480), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 0, 720, 480.5), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 0, 239.5, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 0, 240, 39.5), host));
}

// The host's top is at 1000 and half its height is 300, so a top edge must lie above 1300. There
// is no limit upwards, and x plays no part: these rectangles start at 0 while the host starts at
// 500.
TEST(IsBannerSized, TopEdgeIsMeasuredFromTheHostsTop) {
    const Rect host = Rect::make(500, 1000, 1000, 600);
    EXPECT_TRUE(isBannerSized(Rect::make(0, 1299, 240, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 1300, 240, 40), host));
    EXPECT_TRUE(isBannerSized(Rect::make(0, 900, 240, 40), host));  // above the host
}

// Comparisons with NaN are false, so each limit has to be written as a condition that must hold.
// Written as a reason to reject, a NaN would slip through. An infinite width fails the upper limit
// in the ordinary way.
TEST(IsBannerSized, NonFiniteValuesFail) {
    const Rect host = Rect::make(0, 0, 1000, 600);
    EXPECT_FALSE(isBannerSized(Rect::make(0, nan, 240, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 100, nan, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 100, inf, 40), host));
    EXPECT_FALSE(isBannerSized(Rect::make(0, 100, 240, 40), Rect::make(0, 0, nan, 600)));
    // With both top edges at minus infinity their distance is NaN, and minus infinity is not less
    // than itself either, so the top edge test cannot hold.
    EXPECT_FALSE(isBannerSized(Rect::make(0, -inf, 240, 40), Rect::make(0, -inf, 1000, 600)));
}

// -- The budget.

TEST_F(Classification, TreeOfExactlyTheBudgetIsWalkedToItsEnd) {
    // 5999 plain children and a banner: 6000 queue entries in all.
    for (std::size_t i = 0; i + 1 < nodeBudget; ++i) {
        // These fillers have nothing that could decide the result. The banner is added last and so
        // takes the final entry of the budget; stopping one entry early would miss it.
        ax.addChild(window, std::nullopt);
    }
    banner(window, Rect::make(100, 10, 300, 60));
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(100, 10, 300, 60)));
}

// The tree has one entry more than the budget, and the banner comes first in it. A partial result
// is not reported, because a panel button could still be among the entries that were not examined.
TEST_F(Classification, OneEntryMoreIsIndeterminateEvenAfterBanners) {
    banner(window, Rect::make(100, 10, 300, 60));
    for (std::size_t i = 0; i < nodeBudget; ++i) {
        ax.addChild(window, std::nullopt);
    }
    EXPECT_EQ(classify(), WindowKind::indeterminate());
}

// The tree is larger than twice the budget, but the button is the first entry. The budget matters
// only if the walk gets that far.
TEST_F(Classification, PanelBeforeTheBudgetRunsOutStillWins) {
    withIdentifier(window, "widget-editor-button");
    for (std::size_t i = 0; i < 2 * nodeBudget; ++i) {
        ax.addChild(window, std::nullopt);
    }
    EXPECT_EQ(classify(), WindowKind::panel());
}

TEST_F(Classification, WalkIsBreadthFirst) {
    // The button is a grandchild of the first child: with 6000 children it is queued at
    // position 6000, where the walk ends (a depth-first walk would have found it second).
    sim::SimElement& first = ax.addChild(window);
    withIdentifier(first, "widget-editor-button");
    // The first child and these fillers use up the budget exactly, which pushes the button one
    // entry beyond it.
    for (std::size_t i = 0; i + 1 < nodeBudget; ++i) {
        ax.addChild(window, std::nullopt);
    }
    EXPECT_EQ(classify(), WindowKind::indeterminate());
    // With one child fewer it is at position 5999, the last examined.
    window.children.pop_back();
    EXPECT_EQ(classify(), WindowKind::panel());
}

// Fixes the cost of the walk, as each read is a call to another process on a real desktop. Each of
// the six levels gets one plain element and one banner, and the next level hangs below the plain
// one.
TEST_F(Classification, ReadsPerExaminedEntryStayWithinTwoToFive) {
    // Depth 1 to 3: identifier, subrole, position, size, children (5). Deeper: 3. Banner
    // elements: identifier, subrole, position, size (4).
    sim::SimElement* parent = &window;
    for (int depth = 1; depth <= 6; ++depth) {
        sim::SimElement& e = ax.addChild(*parent);
        e.setFrame(Rect::make(0, 0, 10, 10));
        banner(*parent, Rect::make(100, 10, 300, 60));
        parent = &e;
    }
    // Clears the counters so that the figures below belong to the one walk that follows.
    ax.resetCounters();
    classify();
    const int examined = 12;
    EXPECT_EQ(ax.readsOf(ax::identifier), examined);
    EXPECT_EQ(ax.readsOf(ax::subrole), examined);
    // Three plain elements lie within the depth of the size test, and all six banners need their
    // frame at any depth.
    EXPECT_EQ(ax.readsOf(ax::position), 3 + 6);
    EXPECT_EQ(ax.readsOf(ax::size), 3 + 6);
    EXPECT_EQ(ax.readsOf(ax::children), 1 + 6);  // the window and each plain element
    EXPECT_EQ(ax.readsOf(ax::role) + ax.readsOf(ax::title) + ax.readsOf(ax::description), 0);
    // The sum is 12 identifiers, 12 subroles, 9 positions, 9 sizes and 6 child lists: 48 reads for
    // 12 entries, between the bounds of 24 and 60.
    const int walkReads = ax.totalReads() - 1;  // less the window's own children
    EXPECT_GE(walkReads, 2 * examined);
    EXPECT_LE(walkReads, 5 * examined);
}

// -- Hostile trees: bounded, no crash, no loop, text forms that never fail.

TEST_F(Classification, ElementListedAsItsOwnChildStopsAtTheBudget) {
    sim::SimElement& loop = ax.addChild(window);
    loop.children.push_back(&loop);
    loop.children.push_back(&loop);  // doubles every round
    EXPECT_EQ(classify(), WindowKind::indeterminate());
    // Every queue entry is this same element, so its identifier is read exactly once for each
    // entry of the budget. Entries are counted, not distinct elements; there is no memory of what
    // was visited.
    EXPECT_EQ(loop.reads[std::string(ax::identifier)], static_cast<int>(nodeBudget));
    EXPECT_LE(ax.totalReads(), 1 + 5 * static_cast<int>(nodeBudget));
}

// The window and its child take turns here, with just one entry pending at a time. A limit on
// pending entries would not end this walk, so the limit has to be on entries examined.
TEST_F(Classification, WindowListedAsItsOwnDescendantStopsAtTheBudget) {
    sim::SimElement& child = ax.addChild(window);
    child.children.push_back(&window);
    EXPECT_EQ(classify(), WindowKind::indeterminate());
    EXPECT_LE(ax.totalReads(), 1 + 5 * static_cast<int>(nodeBudget));
}

// The result is a banner and not indeterminate, because the children of a banner element are not
// queued and the cycle is never entered.
TEST_F(Classification, CycleBelowABannerIsNotFollowed) {
    sim::SimElement& b = banner(window, Rect::make(100, 10, 300, 60));
    b.children.push_back(&b);
    EXPECT_EQ(classify(), WindowKind::banner(Rect::make(100, 10, 300, 60)));
}

// The flag is set at the first entry, but the walk never reaches an end. Running out of budget
// outranks the flag just as it outranks banners.
TEST_F(Classification, CycleAfterAWidgetFlagStaysIndeterminate) {
    withIdentifier(window, "widget-x").children.push_back(&window);
    EXPECT_EQ(classify(), WindowKind::indeterminate());
}

// One element per level, far more levels than the budget has entries. The budget bounds the depth
// as well as the width.
TEST_F(Classification, VeryDeepChainStopsAtTheBudget) {
    chain(window, 20000);
    EXPECT_EQ(classify(), WindowKind::indeterminate());
    EXPECT_LE(ax.totalReads(), 1 + 5 * static_cast<int>(nodeBudget));
}

TEST_F(Classification, HugeFanOutIsNeverExaminedPastTheBudget) {
    sim::SimElement& wide = ax.addChild(window);
    for (int i = 0; i < 50000; ++i) {
        ax.addChild(wide, std::nullopt);
    }
    EXPECT_EQ(classify(), WindowKind::indeterminate());
    // The wide element itself takes one entry, so one fewer than the budget of its 50000 children
    // are asked for an identifier. The rest cost no read.
    EXPECT_EQ(ax.readsOf(ax::identifier), static_cast<int>(nodeBudget));
}

TEST_F(Classification, AbsurdBannerFramesGiveTextFormsThatDoNotFail) {
    // The values go where converting to an integer for the text is not defined: infinity, NaN and
    // magnitudes beyond 64 bits. 9.3e18 is just over the largest signed 64-bit integer, about
    // 9.22e18.
    const Rect frames[] = {
        Rect::make(inf, 10, 300, 60),
        Rect::make(-inf, 10, 300, 60),
        Rect::make(nan, nan, 300, 60),
        Rect::make(0, 0, inf, inf),
        Rect::make(1e300, -1e300, 1e300, 1e300),
        Rect::make(-9.3e18, 9.3e18, 1e19, 1e19),
    };
    for (const Rect& frame : frames) {
        // A new window for each frame keeps the absurd frames from being merged with one another.
        // Each is joined with one ordinary banner, so the union has to cope with the mixture as
        // well.
        sim::SimElement& w = ax.newElement("AXWindow");
        banner(w, frame);
        banner(w, Rect::make(0, 0, 300, 60));
        const WindowKind kind = classifyWindow(ax, ax.element(w), hostFrame);
        EXPECT_TRUE(kind.isBanner()) << frameText(frame);
        EXPECT_FALSE(kind.description().empty());
    }
}

// NaN is neither above nor below zero. Refusing sizes of zero or less would let it through; the
// check has to ask for a size above zero.
TEST_F(Classification, NonFiniteBannerSizesAreNotRecorded) {
    banner(window, Rect::make(0, 0, nan, 60));
    banner(window, Rect::make(0, 0, 300, nan));
    EXPECT_EQ(classify(), WindowKind::unknown());
}

TEST_F(Classification, AbsurdFallbackFramesGiveAPrintableKind) {
    ax.addChild(window).setFrame(Rect::make(nan, nan, 300, 60));  // fails: NaN top edge
    EXPECT_EQ(classify(), WindowKind::unknown());
    // A top edge at −inf lies in the upper half and x is not tested: both pass, and their
    // union (with an infinite height) still has a text form.
    ax.addChild(window).setFrame(Rect::make(0, -inf, 300, 60));
    // The NaN child is still in the tree and still fails the test, so it adds nothing to the union
    // of the other two.
    ax.addChild(window).setFrame(Rect::make(-1e300, 100, 300, 60));
    const WindowKind kind = classify();
    ASSERT_TRUE(kind.isBanner());
    EXPECT_EQ(kind.bannerRect().minY(), -inf);
    EXPECT_EQ(kind.description().substr(0, 7), "banner ");
    // The union takes its x from the child at -1e300. Only the start of that number is compared,
    // which leaves the way so large a value is written out open.
    EXPECT_NE(kind.description().find(" at -1"), std::string::npos);
}

// A NaN host makes the relative limits impossible to meet, so an otherwise fitting frame is
// refused. For the infinite host no particular kind is demanded, just one that can be printed.
TEST_F(Classification, AbsurdHostFrameIsHarmless) {
    ax.addChild(window).setFrame(Rect::make(0, 100, 300, 60));
    hostFrame = Rect::make(nan, nan, nan, nan);
    EXPECT_EQ(classify(), WindowKind::unknown());
    hostFrame = Rect::make(-inf, -inf, inf, inf);
    EXPECT_FALSE(classify().description().empty());
}

}  // namespace
}  // namespace quillmoor
