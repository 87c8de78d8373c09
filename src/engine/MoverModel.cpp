#include "engine/NotificationMover.h"

#include <algorithm>
#include <string>

namespace quillmoor {

std::shared_ptr<NotificationMover> NotificationMover::create(const Desktop& desktop,
                                                             DebugLog& log) {
    return std::make_shared<NotificationMover>(Passkey{}, desktop, log);
}

NotificationMover::NotificationMover(Passkey, const Desktop& desktop, DebugLog& log)
    : desktop_(desktop), log_(log) {
    placement_ = placementFromRawValue(desktop_.settings.string(placementKey).value_or(""))
                     .value_or(Placement::topCenter);
    ownPlacement_ = placementFromRawValue(desktop_.settings.string(ownPlacementKey).value_or(""))
                        .value_or(Placement::topRight);
    debugLogging_ = desktop_.settings.boolean(debugLoggingKey).value_or(false);
    log_.setDebugLogActive(debugLogging_);
    // After the switch, so that an autostart entry or a stored value that cannot be read is
    // also told in the debug log when it is on.
    launchAtLogin_ = desktop_.loginItems.status() == LoginItemStatus::enabled;
    if (const auto stored = desktop_.settings.data(bannerGeometryKey)) {
        if (stored->size() <= maxStoredGeometryBytes) {
            cachedGeometry_ = decodeBannerGeometry(*stored);
        } else {
            log_.logError("ignored the stored " + std::string(bannerGeometryKey) + ": " +
                          std::to_string(stored->size()) + " bytes, more than the " +
                          std::to_string(maxStoredGeometryBytes) +
                          " a geometry could take; it is corrupt");
        }
    }
}

// Destruction does no engine work: windows are put back by stop(), not here. Tasks and
// handlers see the mover gone through their weak references and end.
NotificationMover::~NotificationMover() = default;

NotificationMover::ListenerId NotificationMover::addListener(Listener listener) {
    const ListenerId id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void NotificationMover::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void NotificationMover::notify(Property property) {
    // A listener may add or remove listeners; tell those present when the change happened.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        listener(property);
    }
}

void NotificationMover::setIsTrusted(bool value) {
    if (isTrusted_ == value) {
        return;
    }
    isTrusted_ = value;
    notify(Property::isTrusted);
}

void NotificationMover::setStatus(std::string_view value) {
    if (status_ == value) {
        return;
    }
    status_ = std::string(value);
    notify(Property::status);
}

}  // namespace quillmoor
