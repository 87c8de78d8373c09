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
    if (!corner || !takeOwnPlacement(*corner)) {
        return;
    }
    desktop_.accessibility.setStackAlignment(stackAlignmentOf(placement_, rowOf(ownPlacement_)));
    // Windows evaluated before this was known were placed for the old one.
    schedulePendingEvaluation(leadingDelayAfterWindowCreated);
}

bool NotificationMover::takeOwnPlacement(const StackCorner& corner) {
    const Placement own = placementAt(corner);
    if (own == ownPlacement_) {
        return false;
    }
    ownPlacement_ = own;
    log_.logDebug([&] {
        return "the notification daemon shows banners at " + std::string(rawValue(ownPlacement_)) +
               " on its own";
    });
    desktop_.settings.setString(ownPlacementKey, std::string(rawValue(ownPlacement_)));
    notify(Property::ownPlacement);
    return true;
}

}  // namespace quillmoor
