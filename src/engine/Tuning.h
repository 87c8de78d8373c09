#pragma once

#include <array>
#include <cstddef>

#include "platform/MainThreadScheduler.h"

// The engine's timings and tolerances: the figures to look at when it is too eager or too
// slow, kept apart from its interface.
namespace quillmoor {

// The rescan series after an event: a leading delay, then these.
inline constexpr Milliseconds leadingDelayAfterWindowCreated{0};
inline constexpr Milliseconds leadingDelayAfterOtherEvent{15};
inline constexpr std::array<Milliseconds, 3> followUpDelays = {Milliseconds{100}, Milliseconds{350},
                                                               Milliseconds{1000}};
// How often the accessibility permission is checked while it is missing.
inline constexpr Milliseconds permissionPollInterval{1500};
// How long after the system woke or the session became active again the engine attaches
// afresh.
inline constexpr Milliseconds reattachDelay{2000};

// A window counts as in place within this distance of its target, on both axes.
inline constexpr double placementTolerance = 0.5;

// A stored geometry takes under 200 bytes; anything larger than this is corrupt and is not
// parsed at all.
inline constexpr std::size_t maxStoredGeometryBytes = 4096;

}  // namespace quillmoor
