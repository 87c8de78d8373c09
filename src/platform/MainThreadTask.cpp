/*
 * Runs a task as a chain of steps, each started by a scheduler timer. The contexts, handles and
 * queued steps of a task share one state. A step continues the chain by sleeping or suspending;
 * when it returns having done neither, the task is finished.
 */
#include "platform/MainThreadTask.h"

#include <cstdint>

namespace quillmoor {

namespace detail {
struct TaskState {
    explicit TaskState(MainThreadScheduler& s) : scheduler(s) {}
    MainThreadScheduler& scheduler;
    // Set while a step is queued and cleared as that step starts.
    std::optional<MainThreadScheduler::TimerId> pendingTimer;
    // Bumped by every suspension, so that a resume is honoured for its own suspension only.
    std::uint64_t suspensions = 0;
    bool suspended = false;
    bool cancelled = false;
    bool finished = false;
};
}  // namespace detail

namespace {
void scheduleStep(const std::shared_ptr<detail::TaskState>& state, Milliseconds delay,
                  std::function<void(TaskContext&)> step) {
    // The closure holds the state, so a task goes on after its handle is dropped. The scheduler
    // never runs the work inside runAfter, so the id is stored before the step clears it.
    state->pendingTimer = state->scheduler.runAfter(delay, [state, step = std::move(step)] {
        state->pendingTimer.reset();
        if (state->cancelled) {
            return;
        }
        TaskContext context(state);
        step(context);
        if (!state->pendingTimer && !state->suspended) {
            state->finished = true;
        }
    });
}
}  // namespace

bool TaskContext::isCancelled() const {
    return state_->cancelled;
}

void TaskContext::sleep(Milliseconds delay, std::function<void(TaskContext&)> next) {
    if (state_->cancelled) {
        return;
    }
    scheduleStep(state_, delay, std::move(next));
}

std::function<void()> TaskContext::suspend(std::function<void(TaskContext&)> next) {
    if (state_->cancelled) {
        return [] {};
    }
    state_->suspended = true;
    const std::uint64_t suspension = ++state_->suspensions;
    return [state = state_, suspension, next = std::move(next)] {
        // If a task is resumed and then suspends again, the count goes from 1 to 2, and a repeated
        // call of the first function finds 1 and is ignored.
        if (state->cancelled || !state->suspended || state->suspensions != suspension) {
            return;
        }
        state->suspended = false;
        scheduleStep(state, Milliseconds{0}, next);
    };
}

void TaskHandle::cancel() {
    if (!state_ || state_->cancelled) {
        return;
    }
    state_->cancelled = true;
    // No timer is pending when a step cancels its own task; the flag then turns its later sleep or
    // suspend into a no-op.
    if (state_->pendingTimer) {
        state_->scheduler.cancel(*state_->pendingTimer);
        state_->pendingTimer.reset();
    }
    state_->finished = true;
}

bool TaskHandle::isCancelled() const {
    return state_ && state_->cancelled;
}

bool TaskHandle::isFinished() const {
    // An empty handle counts as finished, though not as cancelled.
    return !state_ || state_->finished;
}

TaskHandle startTask(MainThreadScheduler& scheduler, std::function<void(TaskContext&)> body) {
    auto state = std::make_shared<detail::TaskState>(scheduler);
    scheduleStep(state, Milliseconds{0}, std::move(body));
    return TaskHandle(state);
}

}  // namespace quillmoor
