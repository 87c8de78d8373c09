// Following where the daemon shows banners on its own: the placement that leaves them alone.
#include <string>

#include "engine/NotificationMover.h"
#include "engine/PlacementGeometry.h"

namespace quillmoor {

void NotificationMover::reviewOwnPlacement() {
    if (!observedPID_) {
        return;
    }
    const std::optional<StackCorner> corner = desktop_.accessibility.ownStackCorner(*observedPID_);
    if (!corner || placementAt(*corner) == ownPlacement_) {
        return;
    }
    ownPlacement_ = placementAt(*corner);
    log_.logDebug([&] {
        return "the notification daemon shows banners at " + std::string(rawValue(ownPlacement_)) +
               " on its own";
    });
    desktop_.settings.setString(ownPlacementKey, std::string(rawValue(ownPlacement_)));
    desktop_.accessibility.setStackAlignment(stackAlignmentOf(placement_, rowOf(ownPlacement_)));
    notify(Property::ownPlacement);
    // Windows evaluated before this was known were placed for the old one.
    schedulePendingEvaluation(leadingDelayAfterWindowCreated);
}

}  // namespace quillmoor
