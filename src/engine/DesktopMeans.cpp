// Placing banners through the desktop's own means, where the engine does not move windows.
#include <string>

#include "engine/NotificationMover.h"
#include "engine/PlacementGeometry.h"

namespace quillmoor {

void NotificationMover::useDesktopMeans(DesktopPlacement& means) {
    desktopMeans_ = &means;
    log_.logDebug([] { return std::string("banners are placed by the desktop's own means"); });
    placeThroughDesktop();
}

// Does nothing when no means are in use, so a repeated release neither calls the means nor
// notifies listeners.
void NotificationMover::releaseDesktopMeans(bool now) {
    if (desktopMeans_ == nullptr) {
        return;
    }
    DesktopPlacement* means = desktopMeans_;
    // Cleared before the means are called: should that call lead back into placeThroughDesktop, it
    // returns at once instead of placing again.
    desktopMeans_ = nullptr;
    if (now) {
        means->restoreNow();
    } else {
        means->place(std::nullopt);
    }
    notify(Property::means);
}

void NotificationMover::placeThroughDesktop() {
    if (desktopMeans_ == nullptr) {
        return;
    }
    // Must come before the comparison below, which needs the current ownPlacement_. With topRight
    // as both the user's and the desktop's placement, nullopt is passed; with topCenter chosen,
    // its corner is, if reachable.
    takeOwnPlacement(desktopMeans_->ownCorner());
    const StackCorner where = cornerOf(placement_);
    const PlacementReach reach = desktopMeans_->reach(where);
    // A placement the means cannot give leaves the desktop's own, rather than a guess.
    if (placement_ == ownPlacement_ || reach == PlacementReach::none) {
        desktopMeans_->place(std::nullopt);
    } else {
        desktopMeans_->place(where);
    }
    setStatus(reach == PlacementReach::none ? desktopMeans_->unreachableText(where)
                                            : desktopMeans_->status());
    // Sent even if nothing differs: reach and offer are asked of the means on each call, so no
    // earlier value exists here to compare with.
    notify(Property::means);
}

PlacementReach NotificationMover::reach(Placement placement) const {
    return desktopMeans_ == nullptr ? PlacementReach::exact
                                    : desktopMeans_->reach(cornerOf(placement));
}

std::optional<std::string> NotificationMover::offer() const {
    return desktopMeans_ == nullptr ? std::nullopt : desktopMeans_->offer();
}

void NotificationMover::acceptOffer() {
    if (desktopMeans_ != nullptr) {
        desktopMeans_->acceptOffer();
    }
}

}  // namespace quillmoor
