#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Screens.h"

namespace quillmoor::linuxdesktop {

// One monitor as the X server lays it out: rects in root-window coordinates (origin at the
// top-left corner of the root window, y down, device pixels), the space the X server reports
// window positions in (and AT-SPI too, for a daemon drawn at scale 1: GTK at GDK_SCALE=2 reports
// its own, halved, pixels).
struct RootScreen {
    std::string name;  // the monitor's name, for people and for host keys
    Rect geometry;
    Rect available;    // without panels and docks
    double scale = 1;  // device pixels per pixel of the desktop's, as Qt has it
    friend bool operator==(const RootScreen&, const RootScreen&) = default;
};

// The display list in the platform's order (the primary monitor first) and the conversions
// between the three coordinate spaces in play:
// - root: the X root window, as the X server reports positions;
// - top-left: the engine's accessibility space, origin at the top-left corner of the first
//   screen, y down;
// - screen space: the engine's display-list space, origin at the bottom-left corner of the
//   first screen, y up.
class ScreenLayout {
  public:
    ScreenLayout() = default;
    explicit ScreenLayout(std::vector<RootScreen> screens) : screens_(std::move(screens)) {}

    const std::vector<RootScreen>& screens() const { return screens_; }
    bool empty() const { return screens_.empty(); }

    // The root position of the top-left space's origin; (0, 0) without screens.
    Point topLeftOrigin() const;
    Point rootToTopLeft(Point root) const;
    Point topLeftToRoot(Point topLeft) const;
    Rect rootToScreenSpace(const Rect& root) const;
    Screen screenInScreenSpace(const RootScreen& screen) const;

    // The index of the screen that shares the largest area with `root`, the earlier one on a
    // tie; the first screen when none overlaps; none without screens.
    std::optional<std::size_t> screenFor(const Rect& root) const;

    friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;

  private:
    std::vector<RootScreen> screens_;
};

}  // namespace quillmoor::linuxdesktop
