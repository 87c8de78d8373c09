// Evaluation and moving of notification-centre host windows: classification, the
// per-window records, the learned banner geometry and the position writes.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/ElementTreeDescription.h"
#include "engine/Classification.h"
#include "engine/NotificationMover.h"
#include "engine/PlacementGeometry.h"
#include "platform/AccessibilityReaders.h"
#include "platform/TextForms.h"

namespace quillmoor {

namespace {

std::string pointText(Point p) {
    return integerText(p.x) + "," + integerText(p.y);
}

}  // namespace

void NotificationMover::evaluateWindow(const AXUIElement& window) {
    Accessibility& ax = desktop_.accessibility;
    const std::optional<Rect> frame = readFrame(ax, window);
    if (!frame) {
        return;  // an unreadable frame skips the evaluation without a trace
    }
    const Rect& f = *frame;

    HostState record;
    if (const auto it = hosts_.find(window); it != hosts_.end()) {
        record = it->second;
    } else {
        record =
            HostState{naturalOriginForNewWindow(desktop_.screens, f), false, WindowKind::empty()};
    }

    const WindowKind kind = classifyWindow(ax, window, f);
    // Reading the window's banners may have shown where the daemon puts them.
    reviewOwnPlacement();

    if (kind != record.lastKind) {
        log_.logDebug([&] { return "window " + frameText(f) + " is now " + kind.description(); });
        if (kind.kind() == WindowKind::Case::unknown) {
            log_.logDebug(
                [&] { return "unrecognised window tree:\n" + describeElementTree(ax, window); });
        }
    }
    record.lastKind = kind;

    switch (kind.kind()) {
        case WindowKind::Case::banner: {
            const Rect& r = kind.bannerRect();
            const BannerGeometry learned{f.maxX() - r.maxX(), r.minY() - f.minY(), r.size};
            const MoveOutcome outcome = moveWindow(window, record, f, learned);
            // Learned only from a banner that stands where the daemon put it, on a screen. A
            // refused move, or a platform that cannot move these banners at all, says the
            // daemon's windows are not what they seem.
            if (!immovableReason_ && outcome != MoveOutcome::failed &&
                isPlausibleBannerGeometry(desktop_.screens, r, learned)) {
                rememberGeometry(learned);
            }
            break;
        }
        case WindowKind::Case::empty:
        case WindowKind::Case::unknown:
            if (cachedGeometry_) {
                // A copy: moving may not change the geometry, but it is a field of ours.
                const BannerGeometry cached = *cachedGeometry_;
                moveWindow(window, record, f, cached);
            } else if (rowOf(placement_) == rowOf(ownPlacement_)) {
                // In the daemon's own row a banner keeps its height: a guess at its size
                // moves it no further than its column.
                moveWindow(window, record, f, defaultBannerGeometry);
            }
            break;
        case WindowKind::Case::panel:
        case WindowKind::Case::widgets:
        case WindowKind::Case::indeterminate:
            restoreWindow(window, record);  // does nothing unless the window was moved
            break;
    }

    hosts_.insert_or_assign(window, std::move(record));
}

void NotificationMover::rememberGeometry(const BannerGeometry& geometry) {
    if (cachedGeometry_ && *cachedGeometry_ == geometry) {
        return;
    }
    cachedGeometry_ = geometry;
    // A geometry JSON cannot hold (a non-finite number) is kept in memory but not stored.
    if (const auto encoded = encodeBannerGeometry(geometry)) {
        desktop_.settings.setData(bannerGeometryKey, *encoded);
    }
}

NotificationMover::MoveOutcome NotificationMover::moveWindow(const AXUIElement& window,
                                                             HostState& record, const Rect& frame,
                                                             const BannerGeometry& geometry) {
    if (placement_ == ownPlacement_) {
        return restoreWindow(window, record);
    }
    if (immovableReason_) {
        return MoveOutcome::unchanged;  // a move that cannot take effect is never tried
    }
    const std::optional<Screen> screen =
        screenForFrame(desktop_.screens, Rect{record.naturalOrigin, frame.size});
    if (!screen) {
        return MoveOutcome::unchanged;
    }
    const Rect visible = toTopLeftCoordinates(desktop_.screens, screen->visibleFrame);
    // The margin is as wide, to the eye, at any scale of the screen's.
    const Point target =
        targetWindowOrigin(frame, record.naturalOrigin, geometry, placement_, visible,
                           rowOf(ownPlacement_), placementMargin * screen->scale);

    if (std::abs(target.x - frame.minX()) <= placementTolerance &&
        std::abs(target.y - frame.minY()) <= placementTolerance) {
        return MoveOutcome::unchanged;  // already in place
    }

    Accessibility& ax = desktop_.accessibility;
    const AXResult<bool> settable = ax.isAttributeSettable(window, ax::position);
    if (!settable.ok() || !settable.value) {
        log_.logDebug("window position is not settable");
        return MoveOutcome::unchanged;
    }

    // A target that is not a finite point (from a hostile frame or geometry) is a point value
    // that cannot be made: the window stays where it is.
    std::optional<AXValue> value;
    if (std::isfinite(target.x) && std::isfinite(target.y)) {
        value = ax.createPointValue(target);
    }
    const AXError code = value ? ax.setAttributeValue(window, ax::position, *value) : ax::failure;
    if (code != ax::success) {
        log_.logError("setPosition failed: " + std::to_string(code));
        return MoveOutcome::failed;
    }
    record.isMoved = true;
    log_.logDebug([&] { return "moved window to " + pointText(target); });
    return MoveOutcome::moved;
}

NotificationMover::MoveOutcome NotificationMover::restoreWindow(const AXUIElement& window,
                                                                HostState& record) {
    if (!record.isMoved) {
        return MoveOutcome::unchanged;
    }
    Accessibility& ax = desktop_.accessibility;
    const std::optional<AXValue> value = ax.createPointValue(record.naturalOrigin);
    if (!value) {
        return MoveOutcome::failed;
    }
    const AXError code = ax.setAttributeValue(window, ax::position, *value);
    if (code == ax::invalidUIElement) {
        // The window is gone, and with it anything to put back.
        record.isMoved = false;
        return MoveOutcome::unchanged;
    }
    if (code != ax::success) {
        return MoveOutcome::failed;  // still moved: a later restore tries again
    }
    record.isMoved = false;
    log_.logDebug([&] { return "restored window to " + pointText(record.naturalOrigin); });
    return MoveOutcome::restored;
}

void NotificationMover::restoreAllWindows() {
    // The windows present when the call begins. Each record is worked on as a copy and
    // written back only if its entry is still there, so that nothing a position write might
    // set off can invalidate what this loop holds.
    std::vector<AXUIElement> windows;
    windows.reserve(hosts_.size());
    for (const auto& entry : hosts_) {
        windows.push_back(entry.first);
    }
    for (const AXUIElement& window : windows) {
        const auto it = hosts_.find(window);
        if (it == hosts_.end()) {
            continue;
        }
        HostState record = it->second;
        restoreWindow(window, record);
        if (const auto again = hosts_.find(window); again != hosts_.end()) {
            again->second = std::move(record);
        }
    }
}

}  // namespace quillmoor
