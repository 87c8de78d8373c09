/*
 * Works out on which screen a window or banner lies and where a host window must go so that its
 * banner lands at a chosen placement. Screen frames arrive with y pointing up and window rects
 * with y pointing down, so frames are converted before any overlap is measured. What gets moved is
 * the window, while the placement speaks of the banner, so the banner's insets translate one into
 * the other. The alignment and corner functions express the same nine placements per axis.
 */
#include "engine/PlacementGeometry.h"

#include <cmath>
#include <cstddef>

namespace quillmoor {

namespace {
// Where along each axis a column or a row places what it holds.
Alignment alignmentOf(PlacementColumn column) {
    // The last case leaves the switch instead of returning, so that each path ends in a return; a
    // value outside the enum is treated as the far end too.
    switch (column) {
        case PlacementColumn::left:
            return Alignment::start;
        case PlacementColumn::center:
            return Alignment::middle;
        case PlacementColumn::right:
            break;
    }
    return Alignment::end;
}

Alignment alignmentOf(PlacementRow row) {
    switch (row) {
        case PlacementRow::top:
            return Alignment::start;
        case PlacementRow::middle:
            return Alignment::middle;
        case PlacementRow::bottom:
            break;
    }
    return Alignment::end;
}
}  // namespace

Rect toTopLeftCoordinates(const std::vector<Screen>& list, const Rect& rect) {
    // On a first screen 900 high, a rect spanning y 800 to 880 from the bottom gets y 900 - 880 =
    // 20 from the top. With no screens the rect is its own reference, which makes y 0.
    const Rect& reference = list.empty() ? rect : list.front().frame;
    return Rect::make(rect.minX(), reference.maxY() - rect.maxY(), rect.width(), rect.height());
}

Rect toTopLeftCoordinates(Screens& screens, const Rect& rect) {
    return toTopLeftCoordinates(screens.screens(), rect);
}

Point naturalOriginForNewWindow(Screens& screens, const Rect& windowFrame) {
    // Read once, so that all frames are converted against the same first screen during the search.
    const std::vector<Screen> list = screens.screens();
    std::optional<Rect> best;
    double bestArea = 0;
    for (const Screen& screen : list) {
        const Rect s = toTopLeftCoordinates(list, screen.frame);
        if (!(std::abs(s.width() - windowFrame.width()) < screenSizedTolerance &&
              std::abs(s.height() - windowFrame.height()) < screenSizedTolerance)) {
            continue;
        }
        const double area = intersectionArea(s, windowFrame);
        // The test for an empty best lets a screen of matching size win even when the window does
        // not overlap it at all, since an area of 0 is not larger than the initial 0.
        if (!best || area > bestArea) {  // strictly larger: the earlier screen wins ties
            best = s;
            bestArea = area;
        }
    }
    if (!best) {
        return windowFrame.origin;
    }
    return Point{best->minX(), best->minY()};
}

std::optional<Screen> screenForFrame(Screens& screens, const Rect& frame) {
    const std::vector<Screen> list = screens.screens();
    if (list.empty()) {
        return screens.mainScreen();
    }
    std::size_t best = 0;
    double bestArea = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double area = intersectionArea(toTopLeftCoordinates(list, list[i].frame), frame);
        if (area > bestArea) {  // strictly larger: the earlier screen wins ties
            best = i;
            bestArea = area;
        }
    }
    // No overlap leaves best at 0, which must not be mistaken for a match with the first screen. A
    // screen returned from the list keeps its own y-up frame; callers needing top-left coordinates
    // have to convert it.
    if (bestArea > 0) {
        return list[best];
    }
    return screens.mainScreen();
}

bool isPlausibleBannerGeometry(Screens& screens, const Rect& bannerRect,
                               const BannerGeometry& geometry) {
    const std::vector<Screen> list = screens.screens();
    std::optional<Rect> home;
    double homeArea = 0;
    for (const Screen& screen : list) {
        const Rect s = toTopLeftCoordinates(list, screen.frame);
        const double area = intersectionArea(s, bannerRect);
        // Starting from 0, a banner that merely touches a screen's edge finds no home and is
        // rejected below.
        if (area > homeArea) {
            home = s;
            homeArea = area;
        }
    }
    if (!home) {
        return false;
    }
    const auto within = [](double value, double limit) { return value >= 0 && value <= limit; };
    const auto smaller = [](double value, double limit) { return value > 0 && value < limit; };
    return within(geometry.insetFromRight, home->width()) &&
           within(geometry.insetFromTop, home->height()) &&
           smaller(geometry.size.width, home->width()) &&
           smaller(geometry.size.height, home->height());
}

Point targetWindowOrigin(const Rect& windowFrame, Point naturalOrigin,
                         const BannerGeometry& geometry, Placement placement,
                         const Rect& visibleFrame, PlacementRow ownRow, double margin) {
    const double r = geometry.insetFromRight;
    const double t = geometry.insetFromTop;
    const double bw = geometry.size.width;
    const double bh = geometry.size.height;
    const Rect& v = visibleFrame;

    // The banner's left edge measured from the window's left edge: a window 1440 wide, an inset of
    // 16 and a banner 344 wide give 1080.
    const double ox = windowFrame.width() - r - bw;

    double bx = 0;
    // With that offset of 1080, a visible frame from 0 to 1440 and a margin of 12, right puts the
    // banner at 1084 and the window at 4, while left puts them at 12 and -1068. A negative window
    // origin is therefore an ordinary result.
    switch (columnOf(placement)) {
        case PlacementColumn::left:
            bx = v.minX() + margin;
            break;
        case PlacementColumn::center:
            bx = v.midX() - 0.5 * bw;
            break;
        case PlacementColumn::right:
            bx = v.maxX() - margin - bw;
            break;
    }

    double by = 0;
    // The inset added in this branch is subtracted again in the result, so the window keeps its
    // natural y, apart from rounding.
    if (rowOf(placement) == ownRow) {
        // Where the daemon shows banners itself, they keep its own distance from the edge.
        by = naturalOrigin.y + t;
    } else {
        switch (rowOf(placement)) {
            case PlacementRow::top:
                by = v.minY() + margin;
                break;
            case PlacementRow::middle:
                by = v.midY() - 0.5 * bh;
                break;
            case PlacementRow::bottom:
                by = v.maxY() - margin - bh;
                break;
        }
    }

    return Point{std::round(bx - ox), std::round(by - t)};
}

StackAlignment stackAlignmentOf(Placement placement, PlacementRow ownRow) {
    StackAlignment alignment;
    alignment.horizontal = alignmentOf(columnOf(placement));
    // In the daemon's own row the vertical alignment stays at its default.
    if (rowOf(placement) != ownRow) {
        alignment.vertical = alignmentOf(rowOf(placement));
    }
    return alignment;
}

// Unlike stackAlignmentOf, this makes no exception for the daemon's row, so each of the nine
// placements has a distinct corner and the search below finds exactly one.
StackCorner cornerOf(Placement placement) {
    return StackCorner{alignmentOf(columnOf(placement)), alignmentOf(rowOf(placement))};
}

Placement placementAt(const StackCorner& corner) {
    for (const Placement p : allPlacements) {
        if (cornerOf(p) == corner) {
            return p;
        }
    }
    return Placement::topRight;  // every corner is one placement's: not reached
}

}  // namespace quillmoor
