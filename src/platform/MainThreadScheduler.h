#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmoor {

using Milliseconds = std::chrono::milliseconds;

// Timers on the main thread's event loop, measured on a monotonic clock.
class MainThreadScheduler {
  public:
    using TimerId = std::uint64_t;

    virtual ~MainThreadScheduler() = default;

    // Runs `work` on the main thread once `delay` has passed, never from inside this call
    // (a delay of 0 runs it as soon as the current work on the main thread is done). Timers
    // due at the same time run in the order they were made.
    virtual TimerId runAfter(Milliseconds delay, std::function<void()> work) = 0;

    // Drops a timer that has not run yet; unknown or finished ids are ignored.
    virtual void cancel(TimerId id) = 0;
};

}  // namespace quillmoor
