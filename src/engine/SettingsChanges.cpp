// What the user's three settings do beyond storing their value.
#include <string>

#include "engine/NotificationMover.h"
#include "engine/PlacementGeometry.h"

namespace quillmoor {

void NotificationMover::setPlacement(Placement value) {
    if (placement_ != value) {
        placement_ = value;
        notify(Property::placement);
    }
    desktop_.settings.setString(placementKey, std::string(rawValue(value)));
    desktop_.accessibility.setStackAlignment(stackAlignmentOf(value, rowOf(ownPlacement_)));
    if (desktopMeans_ != nullptr) {
        placeThroughDesktop();
        return;
    }
    if (!appElement_) {
        return;
    }
    // Evaluation moves each banner to the new placement, or puts it back for top right.
    for (const AXUIElement& window : notificationCenterWindows(*appElement_)) {
        subscribeWindow(window);
    }
}

void NotificationMover::setDebugLogging(bool value) {
    if (debugLogging_ != value) {
        debugLogging_ = value;
        notify(Property::debugLogging);
    }
    desktop_.settings.setBool(debugLoggingKey, value);
    log_.setDebugLogActive(value);
}

void NotificationMover::setLaunchAtLogin(bool value) {
    if (launchAtLogin_ == value) {
        return;
    }
    launchAtLogin_ = value;
    notify(Property::launchAtLogin);
    applyLaunchAtLogin();
}

void NotificationMover::whenSettingsSaved(SettingsStore::SaveOutcome done) {
    desktop_.settings.whenSaved(std::move(done));
}

void NotificationMover::applyLaunchAtLogin() {
    if (isRevertingLaunchAtLogin_) {
        return;
    }
    LoginItems& loginItems = desktop_.loginItems;
    const LoginItemResult result =
        launchAtLogin_ ? loginItems.registerApp() : loginItems.unregisterApp();
    if (result.ok()) {
        return;
    }
    log_.logError("Launch at login change failed: " + result.errorDescription.value_or(""));
    // Show the state the service really has, normally the old one.
    isRevertingLaunchAtLogin_ = true;
    setLaunchAtLogin(loginItems.status() == LoginItemStatus::enabled);
    isRevertingLaunchAtLogin_ = false;
}

}  // namespace quillmoor
