/*
 * Keeps virtual time as an offset that moves only in advanceBy, and derives the wall clock by
 * adding that offset to a settable start.
 */
#include "platform/sim/SimScheduler.h"

namespace quillmoor::sim {

MainThreadScheduler::TimerId SimScheduler::runAfter(Milliseconds delay,
                                                    std::function<void()> work) {
    // A negative delay counts as zero, so no timer falls due before the current virtual time.
    return timers_.add(now_ + std::max(delay, Milliseconds{0}), std::move(work));
}

void SimScheduler::cancel(TimerId id) {
    timers_.cancel(id);
}

std::chrono::system_clock::time_point SimScheduler::now() {
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(now_);
}

void SimScheduler::advanceBy(Milliseconds duration) {
    const Milliseconds target = now_ + duration;
    while (auto due = timers_.takeDue(target)) {
        // The clock moves before the work runs, so a timer made inside that work counts its delay
        // from this due time, not from the target.
        now_ = due->first;
        due->second();
    }
    now_ = target;
}

}  // namespace quillmoor::sim
