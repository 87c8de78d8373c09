#include "platform/sim/SimScheduler.h"

namespace quillmoor::sim {

MainThreadScheduler::TimerId SimScheduler::runAfter(Milliseconds delay,
                                                    std::function<void()> work) {
    const TimerId id = nextId_++;
    const Key key{now_ + std::max(delay, Milliseconds{0}), id};
    timers_.emplace(key, Timer{std::move(work)});
    keys_.emplace(id, key);
    return id;
}

void SimScheduler::cancel(TimerId id) {
    const auto it = keys_.find(id);
    if (it == keys_.end()) {
        return;
    }
    timers_.erase(it->second);
    keys_.erase(it);
}

std::chrono::system_clock::time_point SimScheduler::now() {
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(now_);
}

void SimScheduler::advanceBy(Milliseconds duration) {
    const Milliseconds target = now_ + duration;
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto node = timers_.extract(timers_.begin());
        keys_.erase(node.key().second);
        now_ = node.key().first;
        node.mapped().work();
    }
    now_ = target;
}

}  // namespace quillmoor::sim
