#pragma once

#include "engine/WindowKind.h"
#include "platform/Geometry.h"

namespace quillmoor {

// What the engine keeps for each notification-centre host window.
struct HostState {
    Point naturalOrigin;   // top-left space; where the window belongs when not moved
    bool isMoved = false;  // moved by the engine and not yet put back
    WindowKind lastKind = WindowKind::empty();

    friend bool operator==(const HostState&, const HostState&) = default;
};

}  // namespace quillmoor
