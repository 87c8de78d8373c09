#pragma once

#include <chrono>

namespace quillmoor {

// The calendar time, for timestamps only; never for measuring intervals.
class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual std::chrono::system_clock::time_point now() = 0;
};

}  // namespace quillmoor
