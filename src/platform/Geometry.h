#pragma once

#include <algorithm>

namespace quillmoor {

// Plain geometry in points, as the platform's accessibility and screen services report it.
// Which coordinate space a value is in (top-left or screen space) is stated where it is used.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle given by origin and size. Like the platform's own rect type, the min/max
// accessors standardise a negative width or height, so they hold for any reported frame.
struct Rect {
    Point origin;
    Size size;

    static constexpr Rect make(double x, double y, double width, double height) {
        return Rect{Point{x, y}, Size{width, height}};
    }

    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rect containing both.
constexpr Rect rectUnion(const Rect& a, const Rect& b) {
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    const double maxX = std::max(a.maxX(), b.maxX());
    const double maxY = std::max(a.maxY(), b.maxY());
    return Rect::make(minX, minY, maxX - minX, maxY - minY);
}

// Area of the intersection; 0 for disjoint rects (a null intersection) and for rects that only
// touch. Never negative.
constexpr double intersectionArea(const Rect& a, const Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (!(w > 0) || !(h > 0)) {
        return 0;
    }
    return w * h;
}

}  // namespace quillmoor
