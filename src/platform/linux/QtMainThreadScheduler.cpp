/*
 * Runs delayed work on one single-shot timer. timers_ orders the work by due time and then by id,
 * keys_ finds an entry by its id, and both must change together. After each change rearm() sets
 * the timer to the earliest entry.
 */
#include "platform/linux/QtMainThreadScheduler.h"

#include <algorithm>

namespace quillmoor::linuxdesktop {

QtMainThreadScheduler::QtMainThreadScheduler(QObject* parent) : QObject(parent) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, this, [this] { runDue(); });
}

MainThreadScheduler::TimerId QtMainThreadScheduler::runAfter(Milliseconds delay,
                                                             std::function<void()> work) {
    const TimerId id = nextId_++;
    const Key key{Clock::now() + std::max(delay, Milliseconds{0}), id};
    timers_.emplace(key, std::move(work));
    keys_.emplace(id, key);
    rearm();
    return id;
}

// An id that has already run or been cancelled is no longer in keys_, so cancelling it does
// nothing.
void QtMainThreadScheduler::cancel(TimerId id) {
    const auto it = keys_.find(id);
    if (it == keys_.end()) {
        return;
    }
    timers_.erase(it->second);
    keys_.erase(it);
    rearm();
}

void QtMainThreadScheduler::runDue() {
    // Only what is due now; work made meanwhile waits for the next turn of the event loop,
    // so a task that keeps rescheduling itself at delay 0 cannot starve other events.
    const auto now = Clock::now();
    // With ids 1 and 2 waiting this is 3, so work added by a running task gets id 3 or more and
    // stays for the next turn.
    const TimerId newest = nextId_;
    while (!timers_.empty() && timers_.begin()->first.first <= now &&
           timers_.begin()->first.second < newest) {
        // The entry leaves both maps before its work runs, so the work may schedule or cancel
        // freely.
        auto node = timers_.extract(timers_.begin());
        keys_.erase(node.key().second);
        node.mapped()();
    }
    rearm();
}

void QtMainThreadScheduler::rearm() {
    if (timers_.empty()) {
        wake_.stop();
        return;
    }
    const auto due = timers_.begin()->first.first;
    // Rounded up, since waking a fraction of a millisecond early would find nothing due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    // A longer wait is cut to one day; that wake finds nothing due and rearms for the rest.
    wake_.start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 24LL * 3600 * 1000)));
}

}  // namespace quillmoor::linuxdesktop
