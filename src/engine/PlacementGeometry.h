#pragma once

#include <optional>
#include <vector>

#include "engine/BannerGeometry.h"
#include "engine/Placement.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "platform/StackAlignment.h"

namespace quillmoor {

// Distance the banner keeps from the left, right and bottom edges of the visible frame.
inline constexpr double placementMargin = 12;
// A screen whose size differs from a new window's by less than this on both axes is the
// window's screen-sized host.
inline constexpr double screenSizedTolerance = 2;

// Every function reads the display list afresh on each call; nothing is cached.

// A rect of the screen space (origin at the bottom-left of the first screen, y up) in the
// top-left space (origin at the top-left of the first screen, y down): (minX, P.maxY − maxY,
// width, height) with P the first screen's frame, or the rect itself when there is no screen.
Rect toTopLeftCoordinates(Screens& screens, const Rect& rect);
// The same against a display list already read.
Rect toTopLeftCoordinates(const std::vector<Screen>& list, const Rect& rect);

// Where a host window seen for the first time belongs: the top-left origin of the screen it
// matches in size (within 2 points on both axes; among several, the one it overlaps most, the
// earlier on a tie), else its own origin.
Point naturalOriginForNewWindow(Screens& screens, const Rect& windowFrame);

// The screen (top-left rect `frame`) overlaps most, the earlier on a tie, when it overlaps
// one at all; else the main screen, which may be none.
std::optional<Screen> screenForFrame(Screens& screens, const Rect& frame);

// Whether a geometry learned from a banner at `bannerRect` (top-left space) can be true of a
// banner on a screen: the banner overlaps a screen's frame, and on the screen it overlaps most
// its insets lie between 0 and that screen's width and height and its size is positive and
// smaller than the screen. Not a number fails every test.
bool isPlausibleBannerGeometry(Screens& screens, const Rect& bannerRect,
                               const BannerGeometry& geometry);

// The host window origin that puts the banner described by `geometry` at `placement` within
// `visibleFrame` (top-left space): `margin` (12 points, times the screen's scale) from the
// left, right, top or bottom edge, centred in the centre column and middle row, and at its
// natural height (natural origin + inset) in `ownRow`, the row the daemon itself shows banners
// in. Each coordinate rounded to a whole number, halves away from zero; not clamped.
Point targetWindowOrigin(const Rect& windowFrame, Point naturalOrigin,
                         const BannerGeometry& geometry, Placement placement,
                         const Rect& visibleFrame, PlacementRow ownRow = PlacementRow::top,
                         double margin = placementMargin);

// How targetWindowOrigin aligns a banner for `placement`: its column, and its row except in
// `ownRow`, where the banner keeps its natural height.
StackAlignment stackAlignmentOf(Placement placement, PlacementRow ownRow = PlacementRow::top);

// The placement that leaves banners where a daemon showing them at `corner` puts them.
Placement placementAt(const StackCorner& corner);
// The corner of the screen `placement` puts banners in: placementAt's inverse.
StackCorner cornerOf(Placement placement);

}  // namespace quillmoor
