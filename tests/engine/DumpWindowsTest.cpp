/*
 * Checks the window dump that the mover writes to the log file on request. Each test starts a
 * mover over simulated windows, calls dumpWindowsToLog and compares the records, which are a
 * summary followed by one record per window. The dump has to be written even with the debug switch
 * off, leave that switch as it was, and move or register nothing.
 */
#include <gtest/gtest.h>

#include "NotificationCenterFixture.h"

namespace quillmoor {
namespace {

class WindowDump : public testing::NotificationCenterFixture {
  protected:
    // The file's records with their timestamps cut off.
    std::vector<std::string> records() const {
        // Splits the file at newlines followed by "20", the start of a timestamp's year.
        // Continuation lines of a record, such as those of a window tree, must not begin that way
        // or they would be split off.
        std::vector<std::string> result;
        const std::string text = logFileText();
        std::size_t start = 0;
        while (start < text.size()) {
            // Every record starts with a 20-character timestamp and a blank.
            std::size_t next = text.find("\n20", start);
            next = next == std::string::npos ? text.size() : next + 1;
            // Skips the 21 characters of timestamp and blank and also drops the closing newline,
            // hence 22 less than the record's full length. A record shorter than that would make
            // the length wrap round.
            result.push_back(text.substr(start + 21, next - start - 22));
            start = next;
        }
        return result;
    }
};

TEST_F(WindowDump, WritesWhateverTheSwitchSaysAndRestoresIt) {
    auto& first = addBannerWindow();
    auto& untracked = ax.addWindow(app, Rect::make(0, 0, 10, 10));
    first.title = "Banner host";
    startedMover();
    ASSERT_FALSE(log.debugLogActive());
    ax.removeWindow(app, untracked);
    // Added after the start without an event to announce it, so the mover has no record of this
    // window. It is listed all the same, because the dump asks the application for its current
    // windows.
    auto& late = ax.addWindow(app, Rect::make(5, 6, 7, 8));
    // The answer carries true, but with an error code. The dump has to report false, as a value
    // that comes with a failure does not count.
    late.settableOverride = AXResult<bool>{ax::cannotComplete, true};

    mover->dumpWindowsToLog();
    const auto lines = records();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "dump: 2 window(s), placement topCenter");
    // The window was moved to 514,25 at the start, and the banner 28 points inside it is therefore
    // at 542,25.
    EXPECT_EQ(lines[1].substr(0, lines[1].find('\n')),
              "--- window 0 kind=banner 356x76 at 542,25 settable=true");
    EXPECT_NE(lines[1].find("\nAXWindow title=\"Banner host\" frame=514,25 400x300"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[2], "--- window 1 kind=untracked settable=false\nAXWindow frame=5,6 7x8");
    EXPECT_EQ(sim.systemLog.entries.size(), 3u);
    EXPECT_EQ(sim.workspace.revealed.size(), 1u);

    EXPECT_FALSE(log.debugLogActive());
    // A debug message after the dump must not reach the file, which shows that the switch is
    // really off again.
    log.logDebug("suppressed again");
    EXPECT_EQ(records().size(), 3u);
}

TEST_F(WindowDump, AttachedWithoutWindowsWritesOnlyTheSummary) {
    startedMover();
    mover->dumpWindowsToLog();
    EXPECT_EQ(records(), std::vector<std::string>{"dump: 0 window(s), placement topCenter"});
}

TEST_F(WindowDump, NotAttachedNamesTheStatus) {
    ax.setTrusted(false);
    startedMover();
    // Here the switch is on beforehand, the opposite of the first test: restoring must mean the
    // earlier value and not simply off.
    turnOnDebugLog();
    mover->dumpWindowsToLog();
    EXPECT_EQ(records(),
              std::vector<std::string>{"dump: not attached (Accessibility access required)"});
    EXPECT_TRUE(log.debugLogActive());  // an earlier "on" stays on
    EXPECT_EQ(sim.workspace.revealed.size(), 1u);
}

TEST_F(WindowDump, ChangesNothing) {
    auto& window = addBannerWindow();
    startedMover();
    const auto hosts = mover->hosts();
    // The start itself moves windows and registers for events. Clearing the counters leaves the
    // dump's own calls to be judged.
    ax.resetCounters();
    mover->dumpWindowsToLog();
    EXPECT_TRUE(ax.positionSets().empty());
    EXPECT_TRUE(ax.registrations().empty());
    EXPECT_EQ(mover->hosts(), hosts);
    EXPECT_EQ(window.position, topCenterOrigin);
}

}  // namespace
}  // namespace quillmoor
