#pragma once

#include <chrono>
#include <functional>

#include "platform/MainThreadScheduler.h"
#include "platform/TimerQueue.h"
#include "platform/WallClock.h"

namespace quillmoor::sim {

// A virtual clock that tests step by hand; nothing ever sleeps. The wall clock starts at
// 2026-01-01T00:00:00Z and moves with the virtual clock.
class SimScheduler final : public MainThreadScheduler, public WallClock {
  public:
    TimerId runAfter(Milliseconds delay, std::function<void()> work) override;
    void cancel(TimerId id) override;
    std::chrono::system_clock::time_point now() override;

    // Moves the virtual clock forward by `duration`, running every timer that falls due on
    // the way (also those made meanwhile), in due order, with the clock set to each due time.
    void advanceBy(Milliseconds duration);
    // Runs the timers that are due now (delay-0 work).
    void runDue() { advanceBy(Milliseconds{0}); }

    Milliseconds elapsed() const { return now_; }
    std::size_t pendingTimers() const { return timers_.size(); }
    void setWallClockStart(std::chrono::system_clock::time_point start) { wallStart_ = start; }

  private:
    Milliseconds now_{0};
    TimerQueue<Milliseconds> timers_;
    std::chrono::system_clock::time_point wallStart_ =
        std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
};

}  // namespace quillmoor::sim
