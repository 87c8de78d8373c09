#include "platform/linux/session/QtMainThreadScheduler.h"

#include <algorithm>

namespace quillmoor::linuxdesktop {

QtMainThreadScheduler::QtMainThreadScheduler(QObject* parent) : QObject(parent) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, this, [this] { runDue(); });
}

MainThreadScheduler::TimerId QtMainThreadScheduler::runAfter(Milliseconds delay,
                                                             std::function<void()> work) {
    const TimerId id =
        timers_.add(Clock::now() + std::max(delay, Milliseconds{0}), std::move(work));
    if (!running_) {
        rearm();
    }
    return id;
}

void QtMainThreadScheduler::cancel(TimerId id) {
    timers_.cancel(id);
    if (!running_) {
        rearm();
    }
}

void QtMainThreadScheduler::runDue() {
    // What is due now, then what that work made due at once (an event handed on, whose
    // handler looks at once): one turn of the event loop for both. Work made by the latter
    // waits for the next turn, so a task that keeps rescheduling itself at delay 0 cannot
    // starve other events.
    running_ = true;
    for (int pass = 0; pass < 2; ++pass) {
        const auto now = Clock::now();
        const TimerId newest = timers_.nextId();
        while (auto due = timers_.takeDue(now, newest)) {
            due->second();
        }
    }
    running_ = false;
    rearm();
}

void QtMainThreadScheduler::rearm() {
    const auto due = timers_.earliest();
    if (!due) {
        wake_.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
    wake_.start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 24LL * 3600 * 1000)));
}

}  // namespace quillmoor::linuxdesktop
