#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/MainThreadScheduler.h"
#include "platform/TimerQueue.h"
#include "platform/WallClock.h"

namespace quillmoor::linuxdesktop {

// Main-thread timers on the Qt event loop. Due times are kept on the monotonic clock and one
// precise QTimer wakes the loop for the earliest, so timers due together run in the order
// they were made, and a change of the wall clock moves nothing.
class QtMainThreadScheduler final : public QObject, public MainThreadScheduler, public WallClock {
  public:
    explicit QtMainThreadScheduler(QObject* parent = nullptr);

    TimerId runAfter(Milliseconds delay, std::function<void()> work) override;
    void cancel(TimerId id) override;
    std::chrono::system_clock::time_point now() override {
        return std::chrono::system_clock::now();
    }

    std::size_t pendingTimers() const { return timers_.size(); }

  private:
    using Clock = std::chrono::steady_clock;

    void runDue();
    void rearm();

    QTimer wake_;
    TimerQueue<Clock::time_point> timers_;
    bool running_ = false;  // in runDue, which sets the timer once it is done
};

}  // namespace quillmoor::linuxdesktop
