// The rules for banners and hosts, from what was read of the daemons' windows: one table of
// cases, each a run of readings and host moves with the moves the core plans after each.
// The readings are what the daemons were seen to do (docs/daemons.md).
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/banners/BannerHostsCore.h"

namespace quillmoor::linuxdesktop {
namespace {

using namespace std::chrono_literals;
using Core = BannerHostsCore;
using Outcome = Core::Outcome;
using Moves = std::map<std::string, Point>;

const RootScreen wide{"wide", Rect::make(0, 0, 1440, 900), Rect::make(0, 0, 1440, 900)};
const RootScreen left{"left", Rect::make(0, 0, 1440, 900), Rect::make(0, 0, 1440, 900)};
const RootScreen right{"right", Rect::make(1440, 0, 1280, 1024), Rect::make(1440, 0, 1280, 1024)};

Core::Window window(const std::string& key, double x, double y, double w, double h) {
    return Core::Window{key, Rect::make(x, y, w, h), std::nullopt, std::nullopt};
}

// A window as the X server tells of it: where the daemon itself last put it as well.
Core::Window placed(const std::string& key, double x, double y, double w, double h, Point by) {
    return Core::Window{key, Rect::make(x, y, w, h), by, std::nullopt};
}

// A window a run of this program before moved from `from` and left there (it was killed).
Core::Window displaced(const std::string& key, double x, double y, double w, double h, Point from) {
    return Core::Window{key, Rect::make(x, y, w, h), std::nullopt, from};
}

// One step: time passes, then the core reads windows or is asked to move a host (or told
// the screens changed), and every move it plans ends with `outcome`.
struct Step {
    std::chrono::milliseconds after{0};
    std::optional<std::vector<Core::Window>> read;
    std::optional<Point> moveHost;  // offset of the host of `screen`
    std::optional<std::vector<RootScreen>> layout;
    std::string screen;  // the first one when empty
    Outcome outcome = Outcome::applied;
    Moves expected;  // the planned moves, by banner
    std::optional<Core::HostMove> hostMove;
    std::optional<BannerMovability> movability;
};

Step reads(std::vector<Core::Window> windows, Moves expected = {},
           std::chrono::milliseconds after = 50ms) {
    Step step;
    step.after = after;
    step.read = std::move(windows);
    step.expected = std::move(expected);
    return step;
}

Step moves(Point offset, Moves expected, Outcome outcome = Outcome::applied) {
    Step step;
    step.moveHost = offset;
    step.expected = std::move(expected);
    step.outcome = outcome;
    return step;
}

Step with(Step step, BannerMovability movability) {
    step.movability = movability;
    return step;
}

// The alignments of the placements the cases move hosts to.
constexpr StackAlignment topLeft{Alignment::start, std::nullopt};
constexpr StackAlignment topCenter{Alignment::middle, std::nullopt};
constexpr StackAlignment center{Alignment::middle, Alignment::middle};
constexpr StackAlignment bottomLeft{Alignment::start, Alignment::end};
constexpr StackAlignment bottomRight{Alignment::end, Alignment::end};

struct Case {
    std::string name;
    std::vector<RootScreen> screens;
    std::vector<Step> steps;
    // What the engine told of its placement; the moves of the steps are that placement's.
    StackAlignment alignment = topLeft;
    // The daemon's stack is taller than the screen: some banners cannot be on it.
    bool tallerThanScreen = false;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

std::string keyOf(const Core& core, const std::string& screen) {
    for (const Core::Host& host : core.hosts()) {
        if (host.screen.name == screen) {
            return host.key;
        }
    }
    return {};
}

const std::vector<Case> cases =
    {
        {"a banner on an unmoved host stays where the daemon put it",
         {wide},
         {reads({window("a", 1034, 6, 400, 86)}),
          with(reads({window("a", 1034, 6, 400, 86)}), BannerMovability::unknown)}},

        {"moving the host moves every banner by the offset, centred on the stack, and back",
         {wide},
         {reads({window("a", 1040, 16, 384, 62), window("b", 1100, 94, 324, 70)}),
          moves({-500, 300}, {{"a", {540, 316}}, {"b", {570, 394}}}),
          with(reads({window("a", 540, 316, 384, 62), window("b", 570, 394, 324, 70)}),
               BannerMovability::movable),
          moves({0, 0}, {{"a", {1040, 16}}, {"b", {1100, 94}}})},
         center},

        {"a banner shown on a moved host in the top row goes to its place at once, flush left",
         {wide},
         {reads({window("a", 1040, 16, 384, 62)}), moves({-1028, 0}, {{"a", {12, 16}}}),
          reads({window("a", 12, 16, 384, 62), window("b", 1100, 94, 324, 70)},
                {{"b", {12, 94}}})}},

        // xfce4-notifyd stacks a new banner under the older ones: at a bottom placement the old
        // offset would put it below the screen.
        {"a stack growing downward at the bottom is placed again from its new union",
         {wide},
         {reads({window("a", 1040, 16, 384, 62)}), moves({4, 810}, {{"a", {1044, 826}}}),
          reads({window("a", 1044, 826, 384, 62), window("b", 1100, 94, 324, 70)},
                {{"a", {1044, 740}}, {"b", {1104, 818}}}),
          reads({window("a", 1044, 740, 384, 62), window("b", 1104, 818, 324, 70)})},
         bottomRight},

        // mate-notification-daemon moves every older banner back to its own spot when one comes;
        // the old offset would take one below the screen. Placed from the new union at once, it
        // never leaves the screen.
        {"the daemon re-stacking at bottom left keeps the stack on the screen",
         {wide},
         {reads({window("a", 980, 6, 454, 83)}), moves({-968, 799}, {{"a", {12, 805}}}),
          with(reads({window("a", 12, 805, 454, 83)}), BannerMovability::movable),
          reads({window("a", 980, 159, 454, 83), window("b", 978, 6, 456, 145)},
                {{"a", {12, 805}}, {"b", {12, 652}}}),
          reads({window("a", 12, 805, 454, 83), window("b", 12, 652, 456, 145)}),
          reads({window("a", 980, 244, 454, 83), window("b", 978, 91, 456, 145),
                 window("c", 980, 6, 454, 77)},
                {{"a", {12, 805}}, {"b", {12, 652}}, {"c", {12, 567}}}),
          // The newest closes: the daemon moves the others up, the stack keeps its bottom,
          // each banner flush with the left edge however the daemon aligns them.
          reads({window("a", 980, 159, 454, 83), window("b", 978, 6, 456, 145)},
                {{"a", {12, 805}}, {"b", {12, 652}}}, 300ms)},
         bottomLeft},

        // xfce4-notifyd right-aligns banners of different widths.
        {"banners of different widths stand flush with the left edge at a left placement",
         {wide},
         {reads({window("a", 1062, 16, 366, 62), window("b", 1234, 86, 194, 62)}),
          moves({-1050, 740}, {{"a", {12, 756}}, {"b", {12, 826}}}),
          // One that comes later joins them flush.
          reads({window("a", 12, 756, 366, 62), window("b", 12, 826, 194, 62),
                 window("c", 1134, 156, 294, 62)},
                {{"a", {12, 686}}, {"b", {12, 756}}, {"c", {12, 826}}})},
         bottomLeft},

        {"banners of different widths are centred on one line at a centre placement",
         {wide},
         {reads({window("a", 1062, 16, 366, 62), window("b", 1234, 86, 194, 62)}),
          moves({-525, 0}, {{"a", {537, 16}}, {"b", {623, 86}}})},
         topCenter},

        // xfce4-notifyd fills a tall screen in columns: each column is centred on its own line.
        {"a daemon's columns of banners stay apart, each centred on its own line",
         {wide},
         {reads({window("a", 1062, 16, 366, 62), window("b", 1234, 86, 194, 62),
                 window("c", 680, 16, 366, 62)}),
          moves({-300, 0}, {{"a", {762, 16}}, {"b", {848, 86}}, {"c", {380, 16}}})},
         topCenter},

        // The next column reaches a few pixels into this one (a banner of it is wider): still
        // two columns, each centred on its own line, none overlapping.
        {"columns that touch stay apart",
         {wide},
         {reads({window("a", 1062, 16, 366, 62), window("b", 1234, 86, 194, 62),
                 window("c", 680, 16, 390, 62)}),
          moves({-300, 0}, {{"a", {762, 16}}, {"b", {848, 86}}, {"c", {380, 16}}})},
         topCenter},

        // mate-notification-daemon shows up to 20 banners, the newest at the top of its stack,
        // and lets the oldest run off the bottom of the screen. Moved to the bottom whole, the
        // newest would stand above the top edge.
        {"a stack taller than the screen keeps its newest end in view, as the daemon does",
         {wide},
         {reads({window("d", 980, 6, 454, 250), window("c", 980, 258, 454, 250),
                 window("b", 980, 510, 454, 250), window("a", 980, 762, 454, 250)}),
          moves({-968, -124},
                {{"d", {12, 6}}, {"c", {12, 258}}, {"b", {12, 510}}, {"a", {12, 762}}})},
         bottomLeft,
         true},

        // A daemon at the bottom shows its newest there, and lets the oldest run off the top.
        {"a stack taller than the screen from a daemon at the bottom keeps its bottom in view",
         {wide},
         {reads({window("a", 980, 594, 454, 300)}),
          reads({window("b", 980, 292, 454, 300), window("a", 980, 594, 454, 300)}),
          reads({window("c", 980, -10, 454, 300), window("b", 980, 292, 454, 300),
                 window("a", 980, 594, 454, 300)}),
          moves({-968, 12}, {{"c", {12, -10}}, {"b", {12, 292}}, {"a", {12, 594}}})},
         {Alignment::start, Alignment::start},
         true},

        // budgie-daemon opens each banner under the last one's window, wherever that is now.
        {"a banner opened beside the moved stack joins the stack",
         {wide},
         {reads({window("a", 1040, 45, 400, 90)}), moves({-520, 360}, {{"a", {520, 405}}}),
          reads({window("a", 520, 405, 400, 90), window("b", 520, 495, 400, 90)},
                {{"a", {520, 360}}, {"b", {520, 450}}}),
          reads({window("a", 520, 360, 400, 90), window("b", 520, 450, 400, 90),
                 window("c", 520, 540, 400, 90)},
                {{"a", {520, 315}}, {"b", {520, 405}}, {"c", {520, 495}}}),
          moves({0, 0}, {{"a", {1040, 45}}, {"b", {1040, 135}}, {"c", {1040, 225}}})},
         center},

        // lxqt-notificationd: Qt answers false to every move.
        {"a refused move leaves the banner known and the daemon unmoved from then on",
         {wide},
         {reads({window("a", 1134, 796, 300, 98)}),
          with(moves({-1122, -784}, {{"a", {12, 12}}}, Outcome::refused),
               BannerMovability::refused),
          [] {
              Step again = moves({-1122, -784}, {});
              again.hostMove = Core::HostMove::refused;
              return again;
          }(),
          reads({window("a", 1134, 698, 300, 196)}), moves({0, 0}, {})}},

        // A Wayland compositor (or a shell drawing its own banners) lets the move "succeed" and
        // leaves the window where it is.
        // The engine moves a host as soon as it is there, for a banner it can only guess at.
        {"a host moved before it showed a banner leaves its first one to the engine",
         {wide},
         {moves({-500, 300}, {}), reads({window("a", 1034, 6, 400, 86)}),
          moves({-514, 0}, {{"a", {520, 6}}}),
          reads({window("a", 520, 6, 400, 86), window("b", 1034, 100, 400, 86)},
                {{"b", {520, 100}}})},
         topCenter},

        // The X server applies a move of an override-redirect window at once, and tells of
        // every move in order, also of the daemon's.
        {"a move the X server applied has landed: the window back at its old place was moved "
         "there by the daemon",
         {wide},
         {reads({window("a", 1034, 6, 400, 86)}),
          with(moves({-1022, 0}, {{"a", {12, 6}}}, Outcome::landed), BannerMovability::movable),
          reads({window("a", 1034, 6, 400, 86)}, {{"a", {12, 6}}}, 10ms)}},

        // mate-notification-daemon re-stacked the banner while this code's move, made from the
        // old place, was on its way: the move landed last, at the wrong place for the stack.
        {"the daemon's own move counts even when this code's move came after it",
         {wide},
         {reads({window("a", 980, 6, 454, 83), window("b", 980, 91, 454, 83)}),
          moves({-968, 714}, {{"a", {12, 720}}, {"b", {12, 805}}}, Outcome::landed),
          // The stack kept its bottom edge, so both stand at their places already.
          reads(
              {placed("a", 12, 720, 454, 83, {980, 91}), placed("b", 12, 805, 454, 83, {980, 176})},
              {}, 10ms),
          moves({0, 0}, {{"a", {980, 91}}, {"b", {980, 176}}}, Outcome::landed)},
         bottomLeft},

        {"a move that does not take effect is tried a few times, then no more",
         {wide},
         {reads({window("a", 1034, 6, 400, 86)}), moves({-1022, 0}, {{"a", {12, 6}}}),
          reads({window("a", 1034, 6, 400, 86)}, {}, 100ms),
          reads({window("a", 1034, 6, 400, 86)}, {{"a", {12, 6}}}, 200ms),
          reads({window("a", 1034, 6, 400, 86)}, {{"a", {12, 6}}}, 300ms),
          with(reads({window("a", 1034, 6, 400, 86)}, {}, 300ms), BannerMovability::refused),
          reads({window("a", 1034, 6, 400, 86), window("b", 1034, 100, 400, 86)}, {}, 300ms)}},

        {"a move the window manager applies late is still taken",
         {wide},
         {reads({window("a", 1034, 6, 400, 86)}), moves({-1022, 0}, {{"a", {12, 6}}}),
          with(reads({window("a", 1034, 6, 400, 86)}, {}, 200ms), BannerMovability::unknown),
          with(reads({window("a", 12, 6, 400, 86)}, {}, 30ms), BannerMovability::movable),
          moves({-600, 0}, {{"a", {434, 6}}}),
          reads({window("a", 12, 6, 400, 86)}, {{"a", {434, 6}}}, 400ms),
          with(reads({window("a", 434, 6, 400, 86)}, {}, 400ms), BannerMovability::movable)}},

        {"a banner the daemon moves to another screen takes that screen's offset",
         {left, right},
         {reads({window("a", 1034, 6, 400, 86)}), moves({-1022, 0}, {{"a", {12, 6}}}),
          reads({window("a", 12, 6, 400, 86)}), reads({window("a", 2314, 6, 400, 86)}, {}, 500ms),
          [] {
              Step step = moves({-200, 300}, {{"a", {2114, 306}}});
              step.screen = "right";
              return step;
          }()}},

        // Killed at bottom left, this program left three banners displaced; the daemon stacked
        // two more under where it had put them. All five form its one stack again, which the
        // engine then places whole.
        {"banners a killed run left displaced go back into the daemon's stack",
         {wide},
         {reads({displaced("a", 12, 670, 368, 62, {1056, 16}),
                 displaced("b", 12, 748, 368, 62, {1056, 94}),
                 displaced("c", 12, 826, 368, 62, {1056, 172}), window("d", 1056, 250, 368, 62),
                 window("e", 1056, 328, 368, 62)},
                {{"a", {1056, 16}}, {"b", {1056, 94}}, {"c", {1056, 172}}}),
          reads({window("a", 1056, 16, 368, 62), window("b", 1056, 94, 368, 62),
                 window("c", 1056, 172, 368, 62), window("d", 1056, 250, 368, 62),
                 window("e", 1056, 328, 368, 62)}),
          moves({-1044, 448}, {{"a", {12, 464}},
                               {"b", {12, 542}},
                               {"c", {12, 620}},
                               {"d", {12, 698}},
                               {"e", {12, 776}}})},
         bottomLeft},

        // A banner that opened near the moved stack but would, less the offset, stand off the
        // screen was not put there from the moved windows: it is at the daemon's place, and
        // goes nowhere off the screen when the stack goes back.
        {"a banner beside the moved stack is the daemon's own where the other reading is off "
         "the screen",
         {wide},
         {reads({window("a", 1353, 16, 71, 62)}), moves({-668, 403}, {{"a", {685, 419}}}),
          reads({window("a", 685, 419, 71, 62), window("b", 700, 500, 469, 113)},
                {{"a", {1012, 152}}, {"b", {359, 636}}}),
          moves({0, 0}, {{"a", {1353, 16}}, {"b", {700, 500}}})},
         center},

        {"a record of a displacement that points off every screen is no place of the daemon's",
         {wide},
         {reads({displaced("a", 300, 300, 368, 62, {5000, 5000})}),
          moves({-288, 0}, {{"a", {12, 300}}})}},

        // Cinnamon draws every banner inside one full-screen window.
        {"a window the size of the screen is no banner",
         {wide},
         {reads({window("shell", 0, 0, 1440, 900), window("almost", 20, 10, 1400, 880)}),
          moves({-500, 300}, {})}},

        {"banners whose screen went away go to their place on the remaining one",
         {left, right},
         {reads({window("a", 2314, 6, 400, 86)}),
          [] {
              Step step = moves({-200, 300}, {{"a", {2114, 306}}});
              step.screen = "right";
              return step;
          }(),
          reads({window("a", 2114, 306, 400, 86)}),
          [] {
              Step step;
              step.layout = std::vector<RootScreen>{left};
              step.expected = {{"a", {2314, 6}}};
              return step;
          }()}},
};

bool onSomeScreen(const Rect& frame, const std::vector<RootScreen>& screens) {
    for (const RootScreen& screen : screens) {
        const Rect& s = screen.geometry;
        if (frame.minX() >= s.minX() && frame.minY() >= s.minY() && frame.maxX() <= s.maxX() &&
            frame.maxY() <= s.maxY()) {
            return true;
        }
    }
    return false;
}

class BannerHostsCoreTest : public ::testing::TestWithParam<Case> {};

TEST_P(BannerHostsCoreTest, PlansTheMovesThatKeepEveryBannerAtItsPlace) {
    const Case& c = GetParam();
    Core core;
    core.setAlignment(c.alignment);
    auto screens = c.screens;
    (void)core.setLayout(ScreenLayout(screens));
    auto now = Core::Clock::time_point{} + 1h;
    int index = 0;
    for (const Step& step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        now += step.after;
        Core::Plan plan;
        if (step.read) {
            plan = core.observe(*step.read, now);
        } else if (step.layout) {
            screens = *step.layout;
            plan = core.setLayout(ScreenLayout(screens));
        } else {
            const Core::HostMove result =
                core.moveHost(keyOf(core, step.screen.empty() ? screens.front().name : step.screen),
                              *step.moveHost, plan);
            EXPECT_EQ(result, step.hostMove.value_or(Core::HostMove::planned));
        }
        Moves planned;
        for (const Core::Move& move : plan.moves) {
            planned[move.banner] = move.to;
            const Core::Banner* banner = core.banner(move.banner);
            ASSERT_NE(banner, nullptr);
            // A banner whose screen went away goes back to where the daemon put it, which
            // the daemon itself moves onto a screen.
            EXPECT_TRUE(step.layout || c.tallerThanScreen ||
                        onSomeScreen(Rect{move.to, banner->size}, screens))
                << move.banner << " planned off the screen at " << move.to.x << "," << move.to.y;
        }
        EXPECT_EQ(planned, step.expected) << [&] {
            std::string text = "planned:";
            for (const auto& [key, to] : planned) {
                text += " " + key + "->" + std::to_string(static_cast<int>(to.x)) + "," +
                        std::to_string(static_cast<int>(to.y));
            }
            return text;
        }();
        for (const Core::Move& move : plan.moves) {
            core.settle(move, step.outcome, now, plan.changes);
        }
        if (step.movability) {
            EXPECT_EQ(core.movability(), *step.movability);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerHostsCoreTest, ::testing::ValuesIn(cases),
                         [](const auto& test) {
                             std::string name;
                             for (const char ch : test.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Where the daemon shows banners on its own is read from where it puts its stack, measured
// against the work area, whatever its margins.
TEST(BannerHostsCoreOwnCorner, IsWhereTheDaemonsStackStands) {
    const RootScreen panelled{"panelled", Rect::make(0, 0, 1440, 900),
                              Rect::make(0, 30, 1440, 840)};
    const struct {
        const char* name;
        std::vector<Core::Window> windows;
        std::optional<StackCorner> expected;
    } cases[] = {
        {"nothing shown yet", {}, std::nullopt},
        {"top right", {window("a", 1034, 36, 400, 86)}, StackCorner{}},
        {"top left",
         {window("a", 6, 36, 400, 86)},
         StackCorner{Alignment::start, Alignment::start}},
        {"top centre",
         {window("a", 520, 40, 400, 86)},
         StackCorner{Alignment::middle, Alignment::start}},
        {"bottom left, over the panel's work area",
         {window("a", 12, 770, 366, 86)},
         StackCorner{Alignment::start, Alignment::end}},
        {"the centre",
         {window("a", 520, 407, 400, 86)},
         StackCorner{Alignment::middle, Alignment::middle}},
        {"bottom right, a stack of two",
         {window("a", 1034, 680, 400, 86), window("b", 1100, 772, 334, 86)},
         StackCorner{Alignment::end, Alignment::end}},
        {"a column from the top that runs off the bottom",
         {window("a", 1034, 36, 400, 500), window("b", 1034, 540, 400, 500)},
         StackCorner{}},
        // About as tall as the work area: which end is the daemon's cannot be told yet.
        {"a first stack too tall to tell by", {window("a", 1034, 40, 400, 820)}, std::nullopt},
        {"a column from the bottom that runs off the top",
         {window("a", 1034, -200, 400, 500), window("b", 1034, 304, 400, 500)},
         StackCorner{Alignment::end, Alignment::end}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Core core;
        (void)core.setLayout(ScreenLayout({panelled}));
        (void)core.observe(c.windows, Core::Clock::time_point{} + 1h);
        EXPECT_EQ(core.ownCorner(), c.expected);
    }
}

TEST(BannerHostsCoreOwnCorner, StaysKnownWhenTheBannersCloseAndWhileTheyAreMoved) {
    Core core;
    (void)core.setLayout(ScreenLayout({wide}));
    const auto start = Core::Clock::time_point{} + 1h;
    (void)core.observe({window("a", 12, 802, 366, 86)}, start);
    Core::Plan plan;
    ASSERT_EQ(core.moveHost(keyOf(core, "wide"), {1050, -790}, plan), Core::HostMove::planned);
    for (const Core::Move& move : plan.moves) {
        core.settle(move, Outcome::landed, start, plan.changes);
    }
    (void)core.observe({window("a", 1062, 12, 366, 86)}, start + 1s);
    const StackCorner bottomLeftCorner{Alignment::start, Alignment::end};
    EXPECT_EQ(core.ownCorner(), bottomLeftCorner);
    // Where the engine sees it: held by its host, whatever the work area made of it.
    EXPECT_EQ(core.heldAt(*core.banner("a")), (Point{1062, 12}));
    (void)core.observe({}, start + 2s);
    EXPECT_EQ(core.ownCorner(), bottomLeftCorner);
}

// What the engine hears of: banners coming, going and being moved by the daemon.
TEST(BannerHostsCoreChanges, TellOfBannersShownMovedAndClosedAndOfHostsChangingScreen) {
    Core core;
    auto changes = core.setLayout(ScreenLayout({left, right})).changes;
    const std::string leftKey = keyOf(core, "left");
    const std::string rightKey = keyOf(core, "right");
    EXPECT_EQ(changes.hostsAdded, (std::vector<std::string>{leftKey, rightKey}));

    const auto start = Core::Clock::time_point{} + 1h;
    changes = core.observe({window("a", 1034, 6, 400, 86)}, start).changes;
    EXPECT_EQ(changes.hostsShown, std::vector<std::string>{leftKey});
    EXPECT_EQ(changes.hostsChanged, std::vector<std::string>{leftKey});

    changes = core.observe({window("a", 2314, 6, 400, 90)}, start + 1s).changes;
    EXPECT_EQ(changes.bannersMoved, std::vector<std::string>{"a"});
    EXPECT_EQ(changes.hostsChanged, (std::vector<std::string>{leftKey, rightKey}));
    EXPECT_EQ(core.banner("a")->host, rightKey);

    changes = core.observe({}, start + 2s).changes;
    EXPECT_EQ(changes.bannersRemoved, std::vector<std::string>{"a"});
    EXPECT_TRUE(core.bannersOf(rightKey).empty());

    changes = core.setLayout(ScreenLayout({left})).changes;
    EXPECT_EQ(changes.hostsRemoved, std::vector<std::string>{rightKey});
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
