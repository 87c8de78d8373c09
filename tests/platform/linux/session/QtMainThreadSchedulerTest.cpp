/*
 * Timers given to the scheduler run here on a real Qt event loop, and their order, cancelling and
 * timing are checked. Callbacks append a name to a list in the fixture; a test then turns the loop
 * until no timer is pending and compares the list. Nothing runs until the loop turns, so a test
 * can set up its timers first. The application object made in main has to exist before the first
 * test, because the event loop depends on it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "QtEventLoop.h"
#include "platform/linux/session/QtMainThreadScheduler.h"

namespace quillmoor::linuxdesktop {
namespace {

using std::chrono::milliseconds;
using testing::runEventLoopFor;
using testing::runEventLoopUntil;

// GoogleTest makes a new fixture for each test, so no timer or recorded name carries over.
class QtMainThreadSchedulerTest : public ::testing::Test {
  protected:
    QtMainThreadScheduler scheduler;
    std::vector<std::string> ran;

    // The callback keeps its own copy of the name but points back to the fixture, so it must not
    // run after the test has ended.
    std::function<void()> record(std::string name) {
        return [this, name = std::move(name)] { ran.push_back(name); };
    }
    // Timers that ran and timers that were cancelled both have to leave this count, or the tests
    // would wait until they time out.
    bool drained() const { return scheduler.pendingTimers() == 0; }
};

TEST_F(QtMainThreadSchedulerTest, SameDelayTimersRunInTheOrderTheyWereMade) {
    scheduler.runAfter(milliseconds{30}, record("a"));
    scheduler.runAfter(milliseconds{30}, record("b"));
    scheduler.runAfter(milliseconds{5}, record("early"));
    scheduler.runAfter(milliseconds{30}, record("c"));
    scheduler.runAfter(milliseconds{0}, record("now"));

    ASSERT_TRUE(runEventLoopUntil([&] { return drained(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "a", "b", "c"}));
}

TEST_F(QtMainThreadSchedulerTest, TimersThatFellDueWhileTheLoopWasBusyRunByDueTime) {
    // All fall due while the loop is blocked and run together when it turns again. The due
    // times lie far enough apart that a busy machine pausing this thread between the calls
    // does not change their order.
    scheduler.runAfter(milliseconds{300}, record("first"));
    scheduler.runAfter(milliseconds{150}, record("second"));
    scheduler.runAfter(milliseconds{0}, record("third"));
    // The 400 ms start after the last timer is made, so even the 300 ms timer is due before the
    // loop turns.
    const auto busyUntil = std::chrono::steady_clock::now() + milliseconds{400};
    while (std::chrono::steady_clock::now() < busyUntil) {
    }
    ASSERT_TRUE(runEventLoopUntil([&] { return drained(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(QtMainThreadSchedulerTest, CancelledTimersNeverRun) {
    const auto dropped = scheduler.runAfter(milliseconds{10}, record("dropped"));
    const auto droppedByWork = scheduler.runAfter(milliseconds{20}, record("droppedByWork"));
    // Cancelling also has to work from inside a running callback: this one runs at 5 ms and drops
    // a timer due at 20 ms.
    scheduler.runAfter(milliseconds{5}, [&] {
        ran.push_back("canceller");
        scheduler.cancel(droppedByWork);
    });
    scheduler.runAfter(milliseconds{30}, record("kept"));
    scheduler.cancel(dropped);
    scheduler.cancel(dropped);  // twice
    scheduler.cancel(987654);   // never made

    ASSERT_TRUE(runEventLoopUntil([&] { return drained(); }));
    // The extra 30 ms give a timer that was dropped from the count but still armed the chance to
    // run and show up in the list.
    runEventLoopFor(milliseconds{30});
    EXPECT_EQ(ran, (std::vector<std::string>{"canceller", "kept"}));
}

TEST_F(QtMainThreadSchedulerTest, DelayZeroRunsAfterTheCurrentWork) {
    scheduler.runAfter(milliseconds{0}, record("outside"));
    EXPECT_TRUE(ran.empty());  // never inside the call

    // Other events of the loop still get their turn.
    bool otherEvent = false;
    bool otherEventFirst = false;
    scheduler.runAfter(milliseconds{0}, [&] {
        ran.push_back("work begins");
        scheduler.runAfter(milliseconds{0}, [&] {
            ran.push_back("made by work");
            // Work that keeps making work at delay 0 waits for a turn of its own.
            scheduler.runAfter(milliseconds{0}, [&] {
                ran.push_back("made by that");
                // Noted at this moment because the other event will have happened by the end of
                // the test in any case; what matters is that it came before this third round of
                // work.
                otherEventFirst = otherEvent;
            });
        });
        ran.push_back("work ends");
    });
    QTimer::singleShot(0, [&] { otherEvent = true; });

    // Both conditions are needed, as the callbacks write to local variables of this test and must
    // be finished before it returns.
    ASSERT_TRUE(runEventLoopUntil([&] { return drained() && otherEvent; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"outside", "work begins", "work ends", "made by work",
                                             "made by that"}));
    EXPECT_TRUE(otherEventFirst);
}

TEST_F(QtMainThreadSchedulerTest, WaitsForTheDelayOnTheMonotonicClock) {
    // Taken before the timer is made, so the measured time cannot come out shorter than the delay.
    // There is no upper limit, as a busy machine may run the timer late.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ranAt;
    scheduler.runAfter(milliseconds{50}, [&] { ranAt = std::chrono::steady_clock::now(); });
    ASSERT_TRUE(runEventLoopUntil([&] { return drained(); }));
    EXPECT_GE(ranAt - start, milliseconds{50});
}

}  // namespace
}  // namespace quillmoor::linuxdesktop

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
