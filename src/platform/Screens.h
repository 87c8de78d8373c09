#pragma once

#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace quillmoor {

// One display. Both rects are in screen space: the origin is the bottom-left corner of the
// first screen of the display list and y grows upward. The visible frame leaves out panels
// and docks.
struct Screen {
    Rect frame;
    Rect visibleFrame;
    // How many units of these rects make one of the desktop's own pixels on this display (2
    // on a display the desktop scales to twice the size): what is drawn there is this much
    // larger.
    double scale = 1;
    friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
  public:
    virtual ~Screens() = default;
    // The display list, in the platform's order; the first screen holds the global origin.
    // May be empty (no display attached).
    virtual std::vector<Screen> screens() = 0;
    // The screen with the keyboard focus, or none.
    virtual std::optional<Screen> mainScreen() = 0;
};

}  // namespace quillmoor
