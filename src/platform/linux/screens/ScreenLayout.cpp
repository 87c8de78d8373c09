/*
 * Converts positions between the root window, the top-left space and the y-up screen space, and
 * picks the monitor a rect belongs to. The conversions hang on the first screen in the list, so
 * reordering the list shifts their results.
 */
#include "platform/linux/screens/ScreenLayout.h"

namespace quillmoor::linuxdesktop {

Point ScreenLayout::topLeftOrigin() const {
    if (screens_.empty()) {
        return Point{};
    }
    return Point{screens_.front().geometry.minX(), screens_.front().geometry.minY()};
}

Point ScreenLayout::rootToTopLeft(Point root) const {
    const Point origin = topLeftOrigin();
    return Point{root.x - origin.x, root.y - origin.y};
}

Point ScreenLayout::topLeftToRoot(Point topLeft) const {
    const Point origin = topLeftOrigin();
    return Point{topLeft.x + origin.x, topLeft.y + origin.y};
}

Rect ScreenLayout::rootToScreenSpace(const Rect& root) const {
    // The first screen's bottom edge is y 0 of screen space, and y grows upward.
    const Point origin = topLeftOrigin();
    const double firstBottom = screens_.empty() ? 0 : screens_.front().geometry.maxY() - origin.y;
    // The flip turns the rect's bottom edge into its minimum y. With a first screen 1080 high at
    // the root's origin, a rect from y 100 to 300 gets y 1080 - 300 = 780.
    return Rect::make(root.minX() - origin.x, firstBottom - (root.maxY() - origin.y), root.width(),
                      root.height());
}

Screen ScreenLayout::screenInScreenSpace(const RootScreen& screen) const {
    return Screen{rootToScreenSpace(screen.geometry), rootToScreenSpace(screen.available),
                  screen.scale};
}

std::optional<std::size_t> ScreenLayout::screenFor(const Rect& root) const {
    if (screens_.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    double bestArea = 0;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        const double area = intersectionArea(screens_[i].geometry, root);
        // Strictly greater, so a tie keeps the earlier screen and a rect that overlaps none keeps
        // index 0.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace quillmoor::linuxdesktop
