/*
 * Follows one window at a time through NotificationMover::evaluateWindow and the steps around it:
 * moveWindow, restoreWindow, restoreAllWindows and rememberGeometry. An evaluation reads the
 * frame, keeps a HostState with the natural origin, classifies the window, logs a changed kind,
 * and then moves the window or puts it back. Banner geometry is kept once the evaluation has met
 * no failed move, and it serves later windows that are still empty. The tests check four traces of
 * this: position sets, log lines, stored settings and the HostState. Stored settings must be in
 * place before the mover is made, as it loads them at its start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "engine/BannerGeometry.h"

namespace quillmoor {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr const char* bannerSubrole = "AXNotificationCenterBanner";

// The simulated desktop's one screen is 1440 by 900 with the visible frame (0, 25, 1440, 805)
// in the top-left space. A banner window of 400 by 300 at (1040, 25) holds a 356 by 76 banner
// 16 points from its right edge: the default geometry, so its targets are the worked examples of
// the placement geometry.
const Rect hostFrame = Rect::make(1040, 25, 400, 300);
const Rect bannerFrame = Rect::make(1068, 25, 356, 76);

// A log entry without its time, so whole logs can be compared with ==. The stream operator lets a
// failed comparison print the messages as text.
struct LogLine {
    LogLevel level;
    std::string message;
    friend bool operator==(const LogLine&, const LogLine&) = default;
    friend std::ostream& operator<<(std::ostream& out, const LogLine& line) {
        return out << (line.level == LogLevel::error ? "error: " : "debug: ") << line.message;
    }
};

LogLine debug(std::string message) {
    return {LogLevel::debug, std::move(message)};
}
LogLine error(std::string message) {
    return {LogLevel::error, std::move(message)};
}

// Calls the mover's steps directly instead of sending events, so each test controls exactly when a
// window is evaluated and how often.
class Evaluation : public testing::MoverFixture {
  protected:
    // The notification process is running before a mover is made, and the windows of the tests are
    // added to it.
    sim::SimElement& app = sim.launchNotificationCenter();

    // A mover with this placement and the debug log on (unless asked otherwise).
    NotificationMover& moverWith(Placement placement, bool debugLogging = true) {
        // Both settings are written before the mover is made, since it reads them then. A further
        // call makes another mover, which is how the tables below try one placement after the
        // other.
        sim.settings.values[std::string(placementKey)] = std::string(rawValue(placement));
        sim.settings.values[std::string(debugLoggingKey)] = debugLogging;
        return makeMover();
    }

    void storeGeometry(const BannerGeometry& g) {
        // Call this before moverWith, or the mover will not see the geometry. It writes the stored
        // values directly, so it does not show up in writesOf. The encoding is dereferenced
        // unchecked: the geometry must have finite numbers.
        sim.settings.values[std::string(bannerGeometryKey)] = *encodeBannerGeometry(g);
    }

    sim::SimElement& emptyWindow(const Rect& frame = hostFrame) { return ax.addWindow(app, frame); }

    // A window with a group holding one banner element; `bannerNode` is set to the banner.
    sim::SimElement& bannerWindow(const Rect& frame = hostFrame, const Rect& banner = bannerFrame) {
        // The banner is at depth 2, below a group. The member bannerNode is overwritten on each
        // call, so a test that changes the banner has to do so before it makes another window.
        sim::SimElement& w = ax.addWindow(app, frame);
        sim::SimElement& group = ax.addChild(w);
        bannerNode = &ax.addChild(group);
        bannerNode->subrole = bannerSubrole;
        bannerNode->setFrame(banner);
        return w;
    }

    void evaluate(sim::SimElement& w) { mover->evaluateWindow(element(w)); }

    // Gives null for a window the mover has not recorded. The pointer leads into the mover's own
    // table, so the tests look the record up again for each check and do not keep it across a new
    // mover.
    const HostState* record(sim::SimElement& w) const {
        const auto it = mover->hosts().find(sim.accessibility.element(w));
        return it == mover->hosts().end() ? nullptr : &it->second;
    }

    std::vector<LogLine> logLines() const {
        std::vector<LogLine> lines;
        for (const auto& e : sim.systemLog.entries) {
            lines.push_back({e.level, e.message});
        }
        return lines;
    }

    std::vector<Point> positionSets() const {
        std::vector<Point> points;
        for (const auto& s : sim.accessibility.positionSets()) {
            points.push_back(s.position);
        }
        return points;
    }

    void clearLog() { sim.systemLog.entries.clear(); }

    sim::SimElement* bannerNode = nullptr;
};

// -- A new window without children.

TEST_F(Evaluation, EmptyWindowIsRecordedSilently) {
    // In the middle row a window without a banner cannot be moved until a geometry was learned.
    // That makes this placement a way to look at the record alone.
    moverWith(Placement::middleLeft);
    sim::SimElement& w = emptyWindow();
    evaluate(w);
    ASSERT_NE(record(w), nullptr);
    EXPECT_EQ(*record(w), (HostState{Point{1040, 25}, false, WindowKind::empty()}));
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(positionSets().empty());
}

TEST_F(Evaluation, EmptyWindowMovesWithTheDefaultGeometryInTheTopRow) {
    // With the default geometry the banner is 400 - 16 - 356 = 28 points from the window's left
    // edge. Top left gives 12 - 28 = -16 and top center (1440 - 356) / 2 - 28 = 514. The middle
    // and bottom rows also depend on the banner's height, and the default is not used for them.
    const struct {
        Placement placement;
        std::vector<Point> sets;
    } cases[] = {
        {Placement::topLeft, {Point{-16, 25}}},
        {Placement::topCenter, {Point{514, 25}}},
        {Placement::topRight, {}},  // nothing to restore
        {Placement::middleLeft, {}},
        {Placement::center, {}},
        {Placement::middleRight, {}},
        {Placement::bottomLeft, {}},
        {Placement::bottomCenter, {}},
        {Placement::bottomRight, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.placement)));
        ax.resetCounters();
        clearLog();
        moverWith(c.placement);
        sim::SimElement& w = emptyWindow();
        evaluate(w);
        EXPECT_EQ(positionSets(), c.sets);
        ASSERT_NE(record(w), nullptr);
        EXPECT_EQ(record(w)->isMoved, !c.sets.empty());
        EXPECT_EQ(record(w)->lastKind, WindowKind::empty());
        std::vector<LogLine> expected;
        if (!c.sets.empty()) {
            expected.push_back(debug("moved window to " + std::to_string(int(c.sets[0].x)) + "," +
                                     std::to_string(int(c.sets[0].y))));
        }
        EXPECT_EQ(logLines(), expected);
        // The default served for the move but is not taken for something learned. Otherwise the
        // middle and bottom rows would start to rely on it.
        EXPECT_FALSE(mover->cachedGeometry());
    }
}

TEST_F(Evaluation, EmptyWindowUsesTheLearnedGeometryForEveryPlacement) {
    // The same kind of window stays put at the bottom left if nothing is stored. With a stored
    // geometry, here from an earlier run, all rows are open to it.
    storeGeometry(BannerGeometry{20, 5, Size{300, 60}});
    moverWith(Placement::bottomLeft);
    sim::SimElement& w = emptyWindow();
    evaluate(w);
    // ox = 400 − 20 − 300 = 80: x = 12 − 80; y = 830 − 12 − 60 − 5.
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{-68, 753}}));
    EXPECT_TRUE(record(w)->isMoved);
}

// -- Banners.

TEST_F(Evaluation, BannerIsLearnedStoredAndMoved) {
    moverWith(Placement::topCenter);
    sim::SimElement& w = bannerWindow();
    evaluate(w);
    EXPECT_EQ(mover->cachedGeometry(), defaultBannerGeometry);
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 1);
    EXPECT_EQ(decodeBannerGeometry(sim.settings.data(bannerGeometryKey).value()),
              defaultBannerGeometry);
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{514, 25}}));
    // The kind holds the banner's frame as it was when classified, before the move, which is why
    // it still says 1068.
    EXPECT_EQ(*record(w), (HostState{Point{1040, 25}, true, WindowKind::banner(bannerFrame)}));
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now banner 356x76 at 1068,25"),
                              debug("moved window to 514,25"),
                          }));
}

TEST_F(Evaluation, EvaluationAfterAMoveLogsTheShiftedBannerOnlyAndThenNothing) {
    moverWith(Placement::topCenter);
    sim::SimElement& w = bannerWindow();
    evaluate(w);
    clearLog();

    // The kind includes the banner's frame, so the shift from 1068 to 542 counts as a new kind and
    // is logged once. The next evaluation sees the same frame again and stays silent.
    evaluate(w);  // the banner moved with its window
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 514,25 400x300 is now banner 356x76 at 542,25"),
                          }));
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 1);  // same insets and size
    EXPECT_EQ(positionSets().size(), 1u);                    // already in place
    EXPECT_TRUE(record(w)->isMoved);
    // The natural origin is fixed at the first sight of the window. Taking it from the current
    // frame would make the moved place look natural and restoring impossible.
    EXPECT_EQ(record(w)->naturalOrigin, (Point{1040, 25}));

    clearLog();
    evaluate(w);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(positionSets().size(), 1u);
}

TEST_F(Evaluation, EachPlacementPutsTheBannerWhereGeometrySays) {
    // Subtract 28 from the banner's x to get the window's. On the right that is 1440 - 12 - 356 -
    // 28 = 1044. The bottom row is 830 - 12 - 76 = 742, and the middle row 25 + (805 - 76) / 2 =
    // 389.5, which comes out as 390. The top right is left out, as nothing moves there.
    const struct {
        Placement placement;
        Point target;
    } cases[] = {
        {Placement::topLeft, {-16, 25}},       {Placement::topCenter, {514, 25}},
        {Placement::middleLeft, {-16, 390}},   {Placement::center, {514, 390}},
        {Placement::middleRight, {1044, 390}}, {Placement::bottomLeft, {-16, 742}},
        {Placement::bottomCenter, {514, 742}}, {Placement::bottomRight, {1044, 742}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.placement)));
        ax.resetCounters();
        moverWith(c.placement);
        sim::SimElement& w = bannerWindow();
        evaluate(w);
        EXPECT_EQ(positionSets(), (std::vector<Point>{c.target}));
        // The banner itself lands 12 points in from the visible frame's edges.
        EXPECT_EQ(bannerNode->position->x - c.target.x, 28);
    }
}

TEST_F(Evaluation, TopRightLearnsTheGeometryAndLeavesAnUnmovedWindowAlone) {
    moverWith(Placement::topRight);
    sim::SimElement& w = bannerWindow(hostFrame, Rect::make(1070, 30, 350, 70));
    evaluate(w);
    // The right inset is 1440 - (1070 + 350) = 20 and the top inset 30 - 25 = 5. They are learned
    // although nothing is moved, so a later change of placement can use them at once.
    const BannerGeometry learned{20, 5, Size{350, 70}};
    EXPECT_EQ(mover->cachedGeometry(), learned);
    EXPECT_EQ(decodeBannerGeometry(sim.settings.data(bannerGeometryKey).value()), learned);
    EXPECT_TRUE(positionSets().empty());
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now banner 350x70 at 1070,30"),
                          }));
}

TEST_F(Evaluation, TopRightPutsAMovedWindowBack) {
    moverWith(Placement::topRight);
    sim::SimElement& w = bannerWindow(Rect::make(-16, 25, 400, 300));
    // The state is made up by hand, as if an earlier evaluation had moved the window. The
    // fractions show that the exact origin is set while the message cuts them off.
    HostState moved{Point{1040.7, 25.2}, true, WindowKind::banner(bannerFrame)};
    mover->moveWindow(element(w), moved, Rect::make(-16, 25, 400, 300), defaultBannerGeometry);
    EXPECT_FALSE(moved.isMoved);
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{1040.7, 25.2}}));
    EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("restored window to 1040,25")}));
}

// The second window has a banner of another size and other insets. The latest geometry replaces
// the first one, in memory and in the settings.
TEST_F(Evaluation, GeometryChangeIsStoredAgain) {
    moverWith(Placement::topCenter);
    evaluate(bannerWindow());
    evaluate(bannerWindow(hostFrame, Rect::make(1070, 30, 350, 70)));
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 2);
    EXPECT_EQ(mover->cachedGeometry(), (BannerGeometry{20, 5, Size{350, 70}}));
}

TEST_F(Evaluation, MovedBannerTurningIntoWidgetsIsPutBack) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = bannerWindow();
    evaluate(w);
    ASSERT_TRUE(record(w)->isMoved);
    clearLog();

    // The banner subrole has to go as well, since a banner element would outrank the widget flag
    // and the window would stay moved.
    bannerNode->subrole.reset();
    bannerNode->identifier = "widget-weather";
    evaluate(w);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window -16,25 400x300 is now widgets"),
                              debug("restored window to 1040,25"),
                          }));
    EXPECT_FALSE(record(w)->isMoved);
    EXPECT_EQ(record(w)->lastKind, WindowKind::widgets());
    EXPECT_EQ(w.position, (Point{1040, 25}));
}

TEST_F(Evaluation, PanelAndIndeterminatePutAMovedWindowBack) {
    moverWith(Placement::topLeft);
    sim::SimElement& panel = bannerWindow();
    evaluate(panel);
    // The subrole can stay here: the panel identifier is checked on banner elements too and
    // outranks them.
    bannerNode->identifier = "widget-editor-button";
    evaluate(panel);
    EXPECT_FALSE(record(panel)->isMoved);
    EXPECT_EQ(record(panel)->lastKind, WindowKind::panel());

    sim::SimElement& huge = bannerWindow();
    evaluate(huge);
    ASSERT_TRUE(record(huge)->isMoved);
    // An element that lists itself as its child uses up the walk's budget. The banner is still in
    // the window, but an incomplete walk is no ground for keeping the window moved.
    sim::SimElement& loop = ax.addChild(huge);
    loop.children.push_back(&loop);
    evaluate(huge);
    EXPECT_EQ(record(huge)->lastKind, WindowKind::indeterminate());
    EXPECT_FALSE(record(huge)->isMoved);
    EXPECT_EQ(huge.position, (Point{1040, 25}));
}

// Top left would move an empty window, so the lack of any attempt is due to the panel. With
// nothing moved there is nothing to restore and no message about it.
TEST_F(Evaluation, PanelNeverMovedIsLeftAlone) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow();
    ax.addChild(w).identifier = "widget-editor-button";
    evaluate(w);
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("window 1040,25 400x300 is now panel")}));
}

TEST_F(Evaluation, UnknownWindowLogsItsTree) {
    moverWith(Placement::middleLeft);
    sim::SimElement& w = emptyWindow();
    sim::SimElement& group = ax.addChild(w);
    group.title = "Notification";
    evaluate(w);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now unknown"),
                              debug("unrecognised window tree:\nAXWindow frame=1040,25 400x300\n"
                                    "  AXGroup title=\"Notification\""),
                          }));
    EXPECT_EQ(record(w)->lastKind, WindowKind::unknown());
    EXPECT_TRUE(positionSets().empty());  // middle row and nothing learned

    clearLog();
    // The tree is described when the kind changes and not at each evaluation, which keeps a window
    // that stays unknown from filling the log.
    evaluate(w);  // unchanged: nothing
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Evaluation, UnknownWindowTreeEndsWithTheTruncationNote) {
    moverWith(Placement::middleLeft);
    sim::SimElement& w = emptyWindow();
    for (int i = 0; i < 1000; ++i) {
        ax.addChild(w);
    }
    evaluate(w);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string& tree = lines[1].message;
    EXPECT_TRUE(tree.ends_with("\n  AXGroup\n\u2026 truncated at 400 nodes")) << tree;
    // One newline ends the heading, and each of the 400 node lines ends with one. The truncation
    // note comes last without any.
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '\n'), 1 + 400);
}

TEST_F(Evaluation, WithTheSwitchOffNothingIsBuiltForDebugMessages) {
    moverWith(Placement::topCenter, /*debugLogging=*/false);
    sim::SimElement& w = emptyWindow();
    // An unknown window is still moved in the top row, by the default geometry, so the evaluation
    // runs its full course with only the messages left out.
    ax.addChild(w).title = "Notification";  // unknown: the tree would be described
    evaluate(w);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(positionSets().size(), 1u);
    // No attribute was read for the description.
    EXPECT_EQ(ax.readsOf(ax::role), 0);
    EXPECT_EQ(ax.readsOf(ax::title), 0);
    EXPECT_EQ(ax.readsOf(ax::description), 0);
    EXPECT_EQ(logFileText(), "");
}

// -- Tolerance.

TEST_F(Evaluation, TargetHalfAPointAwayIsNotApplied) {
    storeGeometry(defaultBannerGeometry);
    moverWith(Placement::bottomLeft);  // target (−16, 742) for a 400 by 300 window
    // The tolerance is half a point, inclusive, on each axis by itself. The third frame is off by
    // half on both axes, about 0.71 in a straight line, and still counts as in place.
    const Rect inPlace[] = {
        Rect::make(-16.5, 742, 400, 300),
        Rect::make(-16, 742.5, 400, 300),
        Rect::make(-15.5, 741.5, 400, 300),
    };
    for (const Rect& frame : inPlace) {
        evaluate(emptyWindow(frame));
    }
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Evaluation, TargetJustOverHalfAPointAwayOnOneAxisIsApplied) {
    storeGeometry(defaultBannerGeometry);
    moverWith(Placement::bottomLeft);
    // Each window is off on one axis by 0.51 and exact on the other. One axis beyond the tolerance
    // is enough to set the position.
    sim::SimElement& onX = emptyWindow(Rect::make(-16.51, 742, 400, 300));
    sim::SimElement& onY = emptyWindow(Rect::make(-16, 742.51, 400, 300));
    evaluate(onX);
    evaluate(onY);
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{-16, 742}, Point{-16, 742}}));
    EXPECT_TRUE(record(onX)->isMoved);
    EXPECT_TRUE(record(onY)->isMoved);
}

// The window opens exactly at the top left target. It must not be marked as moved, or a later
// restore would act on a window the mover never touched.
TEST_F(Evaluation, WindowInPlaceKeepsItsMovedFlag) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow(Rect::make(-16, 25, 400, 300));
    evaluate(w);
    EXPECT_FALSE(record(w)->isMoved);  // never moved: in place from the start
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
}

// -- Failures.

TEST_F(Evaluation, UnreadableFrameSkipsTheEvaluationWithoutATrace) {
    moverWith(Placement::topCenter);
    for (auto attribute : {ax::position, ax::size}) {
        sim::SimElement& w = bannerWindow();
        w.failRead(attribute);
        ax.resetCounters();
        evaluate(w);
        EXPECT_EQ(record(w), nullptr);
        // The frame comes first: without it there is neither a natural origin nor a target, so the
        // classification is not even begun and the window leaves no record.
        EXPECT_EQ(ax.readsOf(ax::children), 0);
    }
    // A window that closed before its evaluation is treated like one with an unreadable frame.
    sim::SimElement& gone = bannerWindow();
    ax.removeWindow(app, gone);
    evaluate(gone);
    EXPECT_TRUE(mover->hosts().empty());
    EXPECT_TRUE(logLines().empty());
    EXPECT_FALSE(mover->cachedGeometry());
}

TEST_F(Evaluation, NoScreenForTheNaturalFrameMeansNoMoveAndNoMessage) {
    // Without a screen there is no visible frame to place the banner in. The window is still
    // recorded and its kind logged, so the move alone is missing.
    sim.screens.list.clear();
    moverWith(Placement::topCenter);
    sim::SimElement& w = bannerWindow();
    evaluate(w);
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_FALSE(record(w)->isMoved);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now banner 356x76 at 1068,25"),
                          }));
}

TEST_F(Evaluation, OffScreenWindowUsesTheMainScreen) {
    moverWith(Placement::topLeft);
    // The frame touches no screen, as the single one ends at x 1440. The target is then reckoned
    // on the main screen instead of giving up.
    sim::SimElement& w = emptyWindow(Rect::make(5000, 25, 400, 300));
    evaluate(w);
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{-16, 25}}));
}

// A moved banner window that now stands on another screen (the screens were arranged anew
// under it) still belongs where the daemon showed it: its place is reckoned on the screen of
// its natural frame, never on the one its current frame happens to touch.
TEST_F(Evaluation, TheScreenIsTheNaturalFramesNotTheCurrentOnes) {
    // A second screen right of the first, (1440, -280, 1920, 1080) in the top-left space.
    sim.screens.list.push_back(
        Screen{Rect::make(1440, 100, 1920, 1080), Rect::make(1440, 100, 1920, 1080)});
    moverWith(Placement::bottomLeft);
    sim::SimElement& w = bannerWindow();
    evaluate(w);
    ASSERT_EQ(positionSets(), (std::vector<Point>{Point{-16, 742}}));

    // Now on the second screen, the whole window and its banner.
    ASSERT_EQ(ax.setAttributeValue(element(w), ax::position, AXValue{Point{2900, -280}}),
              ax::success);
    // Drops the first move and the test's own set, so that what follows is the second evaluation's
    // doing.
    ax.resetCounters();
    evaluate(w);
    EXPECT_EQ(record(w)->naturalOrigin, (Point{1040, 25}));
    EXPECT_EQ(positionSets(), (std::vector<Point>{Point{-16, 742}}));
}

// On a screen the desktop draws at twice the size the margin is twice as wide in the
// engine's units, so that it looks the same as on any other.
TEST_F(Evaluation, TheMarginGrowsWithTheScreensScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        sim.screens.list[0].scale = scale;
        ax.resetCounters();
        moverWith(Placement::bottomLeft);
        sim::SimElement& w = bannerWindow();
        evaluate(w);
        // The banner is 28 from the window's left edge; the visible frame ends at y 830.
        const double margin = 12 * scale;
        // At scale 1 this is the familiar (-16, 742). At scale 2 the margin is 24, which gives x =
        // 24 - 28 = -4 and y = 830 - 24 - 76 = 730.
        EXPECT_EQ(positionSets(), (std::vector<Point>{Point{margin - 28, 830 - margin - 76}}));
    }
}

TEST_F(Evaluation, PositionNotSettable) {
    moverWith(Placement::topCenter);
    // The answer may be a plain no, or a failed query that happens to carry true. Both have to
    // stop the move before a set is attempted.
    const AXResult<bool> answers[] = {{ax::success, false}, {ax::cannotComplete, true}};
    for (const auto& answer : answers) {
        clearLog();
        sim::SimElement& w = emptyWindow();
        w.settableOverride = answer;
        evaluate(w);
        EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("window position is not settable")}));
        EXPECT_FALSE(record(w)->isMoved);
    }
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
}

// Unlike a position that is not settable, a set that was tried and refused is logged as an error,
// with the numeric code of ax::cannotComplete. The window stays marked as not moved.
TEST_F(Evaluation, RefusedSetIsAnError) {
    moverWith(Placement::topCenter);
    sim::SimElement& w = emptyWindow();
    w.setPositionResult = ax::cannotComplete;
    evaluate(w);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{error("setPosition failed: -25204")}));
    EXPECT_FALSE(record(w)->isMoved);
    EXPECT_NE(logFileText().find("Z ERROR setPosition failed: -25204\n"), std::string::npos);
}

TEST_F(Evaluation, RefusedMoveLearnsNothingUntilAMoveGoesThrough) {
    moverWith(Placement::topCenter);
    sim::SimElement& w = bannerWindow();
    w.setPositionResult = ax::cannotComplete;
    evaluate(w);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now banner 356x76 at 1068,25"),
                              error("setPosition failed: -25204"),
                          }));
    // A geometry is kept only if the evaluation did not fail to move the window, so neither the
    // cache nor the settings hold it yet.
    EXPECT_FALSE(mover->cachedGeometry());
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 0);
    EXPECT_FALSE(record(w)->isMoved);

    w.setPositionResult = ax::success;
    // The kind has not changed since the last evaluation, and the move is tried again
    // nevertheless. Acting on changes of kind alone would leave the window behind after one
    // refusal.
    evaluate(w);
    EXPECT_EQ(mover->cachedGeometry(), defaultBannerGeometry);
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 1);
    EXPECT_TRUE(record(w)->isMoved);
}

TEST_F(Evaluation, GeometryOfABannerNotOnAScreenIsNotStored) {
    // A second screen right of the first, (1440, −280, 1920, 1080) in the top-left space.
    sim.screens.list.push_back(
        Screen{Rect::make(1440, 100, 1920, 1080), Rect::make(1440, 100, 1920, 1080)});
    // A geometry is stored if the banner is on a screen, lies within its window, and has plausible
    // insets and size. The refused cases each break one of these: 1100 + 356 = 1456 passes the
    // window's edge at 1440, the wide window gives a right inset of 2000 - 356 = 1644, and the
    // tall one a top inset of 100 + 1000 = 1100 on a screen 900 high.
    const struct {
        const char* name;
        Rect window;
        Rect banner;
        bool stored;
    } cases[] = {
        {"on the first screen", hostFrame, bannerFrame, true},
        {"on the second screen", Rect::make(2900, -280, 400, 300), Rect::make(2928, -280, 356, 76),
         true},
        {"right of every screen", Rect::make(4000, 25, 400, 300), Rect::make(4028, 25, 356, 76),
         false},
        {"below every screen", Rect::make(1040, 2000, 400, 300), Rect::make(1068, 2000, 356, 76),
         false},
        {"sticking out right of its window", hostFrame, Rect::make(1100, 25, 356, 76), false},
        {"above its window", hostFrame, Rect::make(1068, 15, 356, 76), false},
        {"inset from the right wider than the screen", Rect::make(-3000, 25, 5000, 300),
         Rect::make(0, 25, 356, 76), false},
        {"inset from the top taller than the screen", Rect::make(0, -1000, 400, 2000),
         Rect::make(28, 100, 356, 76), false},
        {"as large as the screen", Rect::make(0, 0, 1440, 900), Rect::make(0, 0, 1440, 900), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing stored and nothing counted. A geometry left over from the
        // case before would be loaded by the new mover and look as if it had been learned.
        sim.settings.values.clear();
        sim.settings.writes.clear();
        moverWith(Placement::topRight);  // nothing moves: only what is learned counts here
        evaluate(bannerWindow(c.window, c.banner));
        EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), c.stored ? 1 : 0);
        EXPECT_EQ(mover->cachedGeometry().has_value(), c.stored);
    }
}

TEST_F(Evaluation, PointValueThatCannotBeMadeIsFailure) {
    moverWith(Placement::topCenter, /*debugLogging=*/false);
    sim::SimElement& w = emptyWindow();
    // The failure comes before the set: the point cannot be wrapped into a value, so no attempt is
    // counted and the code differs from that of a refused set.
    ax.failPointValues(true);
    evaluate(w);
    // Errors reach the system log whatever the switch says.
    EXPECT_EQ(logLines(), (std::vector<LogLine>{error("setPosition failed: -25200")}));
    EXPECT_FALSE(record(w)->isMoved);
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_EQ(logFileText(), "");
}

TEST_F(Evaluation, FailedMoveKeepsAnEarlierMovedFlag) {
    storeGeometry(defaultBannerGeometry);
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow();
    // The flag is set by hand to stand for an earlier move. A failed second move must not clear
    // it, because the window is still away from its natural origin and has to be restored one day.
    HostState record{Point{1040, 25}, true, WindowKind::empty()};
    w.setPositionResult = ax::cannotComplete;
    mover->moveWindow(element(w), record, hostFrame, defaultBannerGeometry);
    EXPECT_TRUE(record.isMoved);
}

// -- Restoring.

TEST_F(Evaluation, RestoreDoesNothingForAWindowNotMoved) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow();
    HostState record{Point{1040, 25}, false, WindowKind::empty()};
    mover->restoreWindow(element(w), record);
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_TRUE(logLines().empty());
}

// Two failures are tried in turn, a refused set and a point value that cannot be made. The flag
// stays set after each, and that is what lets the third call succeed. None of the failures is
// logged, unlike those of a move.
TEST_F(Evaluation, FailedRestoreIsSilentAndTriesAgainLater) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow(Rect::make(-16, 25, 400, 300));
    HostState record{Point{1040, 25}, true, WindowKind::empty()};
    w.setPositionResult = ax::cannotComplete;
    mover->restoreWindow(element(w), record);
    EXPECT_TRUE(record.isMoved);
    ax.failPointValues(true);
    w.setPositionResult = ax::success;
    mover->restoreWindow(element(w), record);
    EXPECT_TRUE(record.isMoved);
    EXPECT_TRUE(logLines().empty());
    ax.failPointValues(false);
    mover->restoreWindow(element(w), record);
    EXPECT_FALSE(record.isMoved);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("restored window to 1040,25")}));
}

TEST_F(Evaluation, RestoreMessageTruncatesTowardZero) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow(Rect::make(-16, 25, 400, 300));
    // The message drops the fraction, so -0.9 is written as 0 without a sign and 25.99 as 25. The
    // window itself gets the exact values.
    HostState record{Point{-0.9, 25.99}, true, WindowKind::empty()};
    mover->restoreWindow(element(w), record);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("restored window to 0,25")}));
    EXPECT_EQ(w.position, (Point{-0.9, 25.99}));
}

TEST_F(Evaluation, RestoreAllWindowsKeepsEveryEntryAndRetriesFailures) {
    moverWith(Placement::topLeft);
    sim::SimElement& a = emptyWindow(Rect::make(1040, 25, 400, 300));
    sim::SimElement& b = emptyWindow(Rect::make(1040, 125, 400, 300));
    sim::SimElement& c = emptyWindow(Rect::make(1040, 225, 400, 300));
    // This window opens at the target, so its flag stays clear and restoring has to pass it over.
    sim::SimElement& never = emptyWindow(Rect::make(-16, 25, 400, 300));  // already in place
    for (auto* w : {&a, &b, &c, &never}) {
        evaluate(*w);
    }
    ASSERT_TRUE(record(a)->isMoved && record(b)->isMoved && record(c)->isMoved);
    ASSERT_FALSE(record(never)->isMoved);
    // One refusal in the middle must not keep the windows after it from being restored.
    b.setPositionResult = ax::cannotComplete;
    clearLog();
    ax.resetCounters();

    mover->restoreAllWindows();
    // Entries are kept after restoring, as the windows are still open and their natural origins
    // are needed if they are moved again.
    EXPECT_EQ(mover->hosts().size(), 4u);
    EXPECT_FALSE(record(a)->isMoved);
    EXPECT_TRUE(record(b)->isMoved);
    EXPECT_FALSE(record(c)->isMoved);
    EXPECT_EQ(a.position, (Point{1040, 25}));
    EXPECT_EQ(c.position, (Point{1040, 225}));
    EXPECT_EQ(sim.accessibility.setAttempts(), 3);  // not the window never moved
    // The order in which the windows are restored is not part of the contract, so the lines are
    // sorted. As text, "1040,225" comes before "1040,25".
    auto lines = logLines();
    std::sort(lines.begin(), lines.end(),
              [](const LogLine& x, const LogLine& y) { return x.message < y.message; });
    EXPECT_EQ(lines, (std::vector<LogLine>{debug("restored window to 1040,225"),
                                           debug("restored window to 1040,25")}));

    b.setPositionResult = ax::success;
    clearLog();
    // The other two have lost their flag, so the second round sends a message for the remaining
    // window alone.
    mover->restoreAllWindows();
    EXPECT_FALSE(record(b)->isMoved);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{debug("restored window to 1040,125")}));
}

TEST_F(Evaluation, RestoreAllWindowsWithNoWindows) {
    moverWith(Placement::topLeft);
    mover->restoreAllWindows();
    EXPECT_TRUE(mover->hosts().empty());
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
}

// -- rememberGeometry.

TEST_F(Evaluation, EqualGeometryIsNotWrittenAgain) {
    moverWith(Placement::topLeft);
    mover->rememberGeometry(defaultBannerGeometry);
    mover->rememberGeometry(defaultBannerGeometry);
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 1);
    // A difference of one point in the height is a new geometry; equality has no tolerance here.
    mover->rememberGeometry(BannerGeometry{16, 0, Size{356, 77}});
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 2);
}

TEST_F(Evaluation, GeometryLoadedAtStartIsNotWrittenAgain) {
    storeGeometry(defaultBannerGeometry);
    moverWith(Placement::topLeft);
    evaluate(bannerWindow());
    // The geometry worked out from this window equals the one loaded at the start. If the mover
    // compared with an empty cache, it would write the same value again.
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 0);
}

TEST_F(Evaluation, GeometryJsonCannotHoldIsKeptButNotStored) {
    moverWith(Placement::topLeft);
    // JSON has no way to write NaN, so the encoding fails and the settings stay as they are. The
    // value is nevertheless kept in memory.
    const BannerGeometry odd{nan, 0, Size{356, 76}};
    mover->rememberGeometry(odd);
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 0);
    ASSERT_TRUE(mover->cachedGeometry());
    // The members are checked one by one because NaN is not equal to itself, which would make a
    // comparison of the whole geometry fail.
    EXPECT_EQ(mover->cachedGeometry()->size, (Size{356, 76}));
    EXPECT_TRUE(std::isnan(mover->cachedGeometry()->insetFromRight));
}

// -- Natural origin and hostile windows.

TEST_F(Evaluation, ScreenSizedWindowBelongsAtItsScreensOrigin) {
    moverWith(Placement::topLeft);
    // One point wider and one lower than the 1440 by 900 screen still counts as screen-sized. Such
    // a window belongs at the screen's origin, wherever it was first seen.
    sim::SimElement& w = emptyWindow(Rect::make(300, 40, 1441, 899));
    evaluate(w);
    EXPECT_EQ(record(w)->naturalOrigin, (Point{0, 0}));
}

TEST_F(Evaluation, CyclicWindowTreeIsIndeterminate) {
    moverWith(Placement::topLeft);
    sim::SimElement& w = emptyWindow();
    // The child lists its own window as a child, so the walk runs in a circle until the budget is
    // used up.
    ax.addChild(w).children.push_back(&w);
    evaluate(w);
    EXPECT_EQ(record(w)->lastKind, WindowKind::indeterminate());
    // There is one line and no tree after it, since the tree is described for unknown windows. No
    // move follows although the placement is top left, because the content is uncertain.
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now indeterminate"),
                          }));
}

TEST_F(Evaluation, NonFiniteBannerFrameNeverMovesTheWindowToNowhere) {
    moverWith(Placement::topLeft);
    // The banner has a usable size, so it is recorded, but its x of NaN carries over into the
    // inset and the target.
    sim::SimElement& w = bannerWindow(hostFrame, Rect::make(nan, 25, 356, 76));
    evaluate(w);
    // The NaN target is turned down when the point value is made, before the window is asked to
    // move. The message carries the same code as any point that cannot be made.
    EXPECT_EQ(sim.accessibility.setAttempts(), 0);
    EXPECT_EQ(sim.settings.writesOf(bannerGeometryKey), 0);
    EXPECT_EQ(logLines(), (std::vector<LogLine>{
                              debug("window 1040,25 400x300 is now banner 356x76 at nan,25"),
                              error("setPosition failed: -25200"),
                          }));
    EXPECT_EQ(w.position, (Point{1040, 25}));
}

TEST_F(Evaluation, AbsurdWindowFramesLogTextThatDoesNotFail) {
    // No geometry is learned beforehand, so the frames are met with the middle row's rule for
    // windows without a banner. What counts is that the record is made and the text is built.
    moverWith(Placement::middleLeft);
    const Rect frames[] = {
        Rect::make(nan, nan, nan, nan),
        Rect::make(1e300, -1e300, 1e20, -5),
        Rect::make(-std::numeric_limits<double>::infinity(), 0, 400, 300),
    };
    for (const Rect& frame : frames) {
        clearLog();
        sim::SimElement& w = emptyWindow(frame);
        ax.addChild(w).setFrame(frame);
        evaluate(w);
        ASSERT_NE(record(w), nullptr);
        const auto lines = logLines();
        // The first line must be the one about the kind. Its exact numbers are left open, as
        // values of this size or NaN have no single obvious form.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines[0].message.starts_with("window ")) << lines[0].message;
    }
}

}  // namespace
}  // namespace quillmoor
