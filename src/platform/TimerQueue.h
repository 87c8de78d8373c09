#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quillmoor {

// Pending one-shot timers ordered by due time, then by the order they were made, so timers
// due together run in creation order. Each scheduler keeps one over its own clock.
template <typename TimePoint>
class TimerQueue {
  public:
    using TimerId = std::uint64_t;

    TimerId add(TimePoint due, std::function<void()> work) {
        const TimerId id = nextId_++;
        const Key key{due, id};
        timers_.emplace(key, std::move(work));
        keys_.emplace(id, key);
        return id;
    }

    // Unknown or finished ids are ignored.
    void cancel(TimerId id) {
        const auto it = keys_.find(id);
        if (it == keys_.end()) {
            return;
        }
        timers_.erase(it->second);
        keys_.erase(it);
    }

    // The earliest due time, or none when empty.
    std::optional<TimePoint> earliest() const {
        if (timers_.empty()) {
            return std::nullopt;
        }
        return timers_.begin()->first.first;
    }

    // Takes out the earliest timer if it is due at `now` and was made before `madeBefore`
    // (so work added while running due timers can be left for later); its due time and work.
    std::optional<std::pair<TimePoint, std::function<void()>>> takeDue(TimePoint now,
                                                                       TimerId madeBefore) {
        if (timers_.empty() || timers_.begin()->first.first > now ||
            timers_.begin()->first.second >= madeBefore) {
            return std::nullopt;
        }
        auto node = timers_.extract(timers_.begin());
        keys_.erase(node.key().second);
        return std::pair{node.key().first, std::move(node.mapped())};
    }
    std::optional<std::pair<TimePoint, std::function<void()>>> takeDue(TimePoint now) {
        return takeDue(now, nextId_);
    }

    TimerId nextId() const { return nextId_; }
    std::size_t size() const { return timers_.size(); }

  private:
    using Key = std::pair<TimePoint, TimerId>;
    TimerId nextId_ = 1;
    std::map<Key, std::function<void()>> timers_;
    std::unordered_map<TimerId, Key> keys_;
};

}  // namespace quillmoor
