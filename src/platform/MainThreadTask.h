#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/MainThreadScheduler.h"

namespace quillmoor {

namespace detail {
struct TaskState;
}

// The running task's view of itself, handed to each of its steps.
class TaskContext {
  public:
    explicit TaskContext(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    bool isCancelled() const;

    // Ends the current step; `next` runs after `delay` on the monotonic clock. A step that
    // neither sleeps nor returns early ends the task.
    void sleep(Milliseconds delay, std::function<void(TaskContext&)> next);

    // Ends the current step without ending the task, which waits for something other than
    // time: it goes on with `next`, on a later turn of the main thread, once the returned
    // function is called. Only the first call counts; calls after cancellation do nothing. A
    // task that is never resumed stays unfinished.
    std::function<void()> suspend(std::function<void(TaskContext&)> next);

  private:
    std::shared_ptr<detail::TaskState> state_;
};

// A handle on a cancellable task of the main thread. Cancelling makes the task end at its
// next check: a sleeping task runs no further step, a running step can see the cancellation
// through its context. Dropping the handle does not cancel the task.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    void cancel();
    bool isCancelled() const;
    // True once the task has ended, by finishing or by cancellation.
    bool isFinished() const;

  private:
    std::shared_ptr<detail::TaskState> state_;
};

// Starts a task whose first step runs as soon as the main thread has finished its current
// work (never inside this call). Tasks must not outlive the scheduler. A task keeps alive only
// what its steps capture: capture weak references to long-lived objects.
TaskHandle startTask(MainThreadScheduler& scheduler, std::function<void(TaskContext&)> body);

}  // namespace quillmoor
