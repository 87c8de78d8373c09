/*
 * Pins down how tasks made of steps run on a scheduler, using a virtual clock. A task starts on a
 * later turn, and each step may sleep or suspend by handing over the step that follows; a step
 * that does neither ends the task. Cancelling goes through the handle and drops the step that was
 * to come, while losing the handle changes nothing. The last test checks the timer order of the
 * simulated scheduler that the others rely on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/MainThreadTask.h"
#include "platform/sim/SimScheduler.h"

namespace quillmoor {
namespace {

using std::chrono::milliseconds;

// A loop that sleeps between rounds, recording the virtual time of each round.
void loopEvery(TaskContext& task, sim::SimScheduler& clock, std::vector<long>& rounds,
               milliseconds interval) {
    // sleep() only registers the next round and returns, so rounds follow one another without
    // nesting. The clock and the vector are held by reference and must outlive the task.
    rounds.push_back(static_cast<long>(clock.elapsed().count()));
    task.sleep(interval, [&clock, &rounds, interval](TaskContext& next) {
        loopEvery(next, clock, rounds, interval);
    });
}

TEST(MainThreadTask, FirstStepRunsAfterTheCurrentWorkNotInsideStart) {
    sim::SimScheduler clock;
    bool ran = false;
    auto handle = startTask(clock, [&](TaskContext&) { ran = true; });
    EXPECT_FALSE(ran);
    clock.runDue();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(handle.isFinished());
}

TEST(MainThreadTask, SleepsOnTheVirtualClock) {
    sim::SimScheduler clock;
    std::vector<long> rounds;
    auto handle =
        startTask(clock, [&](TaskContext& t) { loopEvery(t, clock, rounds, milliseconds{1500}); });
    clock.advanceBy(milliseconds{4000});
    // Rounds fall at 0, 1500 and 3000; the next would be due at 4500, beyond the 4000 advanced.
    EXPECT_EQ(rounds, (std::vector<long>{0, 1500, 3000}));
    EXPECT_FALSE(handle.isFinished());
    handle.cancel();
    clock.advanceBy(milliseconds{10000});
    EXPECT_EQ(rounds.size(), 3u);
    EXPECT_TRUE(handle.isFinished());
    EXPECT_EQ(clock.pendingTimers(), 0u);  // cancelling drops the pending sleep
}

TEST(MainThreadTask, CancelBeforeTheFirstStepRunsNothing) {
    sim::SimScheduler clock;
    bool ran = false;
    auto handle = startTask(clock, [&](TaskContext&) { ran = true; });
    handle.cancel();
    clock.advanceBy(milliseconds{100});
    EXPECT_FALSE(ran);
}

TEST(MainThreadTask, DroppingTheHandleDoesNotCancel) {
    sim::SimScheduler clock;
    std::vector<long> rounds;
    startTask(clock, [&](TaskContext& t) { loopEvery(t, clock, rounds, milliseconds{500}); });
    clock.advanceBy(milliseconds{1000});
    // Rounds at 0, 500 and 1000: a timer due exactly at the end of the advance still runs.
    EXPECT_EQ(rounds.size(), 3u);
}

TEST(MainThreadTask, ARunningStepSeesItsOwnCancellation) {
    sim::SimScheduler clock;
    // Declared ahead of the task so that its step can capture it. The assignment is complete by
    // the time the step runs, because startTask() never runs a step itself.
    TaskHandle handle;
    bool sawCancel = false;
    handle = startTask(clock, [&](TaskContext& t) {
        handle.cancel();
        sawCancel = t.isCancelled();
        // Sleeping after the cancellation must be accepted and its step dropped.
        t.sleep(milliseconds{10}, [](TaskContext&) { ADD_FAILURE() << "ran after cancel"; });
    });
    clock.advanceBy(milliseconds{100});
    EXPECT_TRUE(sawCancel);
}

// The first step holds the object; the step after it only a weak reference. Once a step has
// run, neither the task nor its handle nor the scheduler may keep what it captured.
TEST(MainThreadTask, TaskHoldsOnlyWhatItCaptures) {
    sim::SimScheduler clock;
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> weak = owner;
    bool sawGone = false;
    const TaskHandle handle = startTask(clock, [owner, weak, &sawGone](TaskContext& t) {
        // This step captures no owner, so the object can go as soon as the first step has been
        // released, while the task is still asleep.
        t.sleep(milliseconds{100}, [weak, &sawGone](TaskContext&) { sawGone = weak.expired(); });
    });
    owner.reset();
    EXPECT_FALSE(weak.expired());  // the first step, still to run, holds it
    clock.runDue();
    EXPECT_TRUE(weak.expired());
    clock.advanceBy(milliseconds{100});
    EXPECT_TRUE(sawGone);
    EXPECT_TRUE(handle.isFinished());
}

TEST(MainThreadTask, ASuspendedTaskGoesOnOnceResumedAndOnlyOnce) {
    sim::SimScheduler clock;
    std::function<void()> resume;
    int resumed = 0;
    auto handle = startTask(
        clock, [&](TaskContext& t) { resume = t.suspend([&](TaskContext&) { ++resumed; }); });
    clock.advanceBy(milliseconds{60'000});
    EXPECT_FALSE(handle.isFinished());
    EXPECT_EQ(clock.pendingTimers(), 0u);  // waiting costs no timer

    resume();
    EXPECT_EQ(resumed, 0);  // on a later turn, never inside the call
    // Called twice before the scheduler gets its turn, and again below after the task has ended:
    // the step still runs once.
    resume();
    clock.runDue();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(handle.isFinished());
    resume();
    clock.runDue();
    EXPECT_EQ(resumed, 1);
}

TEST(MainThreadTask, ACancelledSuspendedTaskIsNotResumed) {
    sim::SimScheduler clock;
    std::function<void()> resume;
    auto handle = startTask(clock, [&](TaskContext& t) {
        resume = t.suspend([](TaskContext&) { ADD_FAILURE() << "ran after cancel"; });
    });
    clock.runDue();
    handle.cancel();
    EXPECT_TRUE(handle.isFinished());
    // The resume function outlives the cancelled task and must do nothing when called.
    resume();
    clock.runDue();
}

TEST(SimScheduler, SameDueTimeRunsInCreationOrder) {
    sim::SimScheduler clock;
    std::vector<int> order;
    clock.runAfter(milliseconds{10}, [&] { order.push_back(1); });
    clock.runAfter(milliseconds{5}, [&] { order.push_back(0); });
    // Sits between two timers with the same due time, so its removal must not disturb their order.
    const auto cancelled = clock.runAfter(milliseconds{10}, [&] { order.push_back(99); });
    clock.runAfter(milliseconds{10}, [&] { order.push_back(2); });
    clock.cancel(cancelled);
    // At 9 ms only the 5 ms timer is due, though it was created second; the last millisecond
    // brings the other two in creation order.
    clock.advanceBy(milliseconds{9});
    EXPECT_EQ(order, std::vector<int>{0});
    clock.advanceBy(milliseconds{1});
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace quillmoor
