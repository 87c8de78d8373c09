#include "platform/linux/daemons/BannerStatusWording.h"

#include "platform/linux/daemons/KnownDaemons.h"

namespace quillmoor::linuxdesktop::wording {

std::string accessRequired() {
    return "No accessibility bus: install at-spi2-core";
}

std::string notRunning() {
    return "No notification daemon is running";
}

std::string observerFailed(std::string_view name) {
    return "Could not observe " + std::string(name);
}

std::string watching(std::string_view name) {
    return "Watching " + std::string(name);
}

std::string own(std::string_view name) {
    return name.empty() ? std::string("Default") : std::string(name) + "'s own";
}

std::optional<std::string> immovable(std::string_view name, BannerObstacle obstacle,
                                     std::string_view qtPlatform) {
    const std::string daemon(name);
    std::string fact;
    switch (obstacle) {
        case BannerObstacle::none:
            return std::nullopt;
        case BannerObstacle::notX11:
            fact = "No X11 display (Qt platform " + std::string(qtPlatform) + "): " + daemon +
                   "'s banners cannot be moved";
            break;
        case BannerObstacle::wayland:
            fact = "Wayland session: no program may move " + daemon + "'s banners";
            break;
        case BannerObstacle::refusesMoves:
            fact = daemon + " does not let its banners be moved";
            break;
        case BannerObstacle::drawnInShell:
            fact = daemon + " draws its banners inside the desktop shell, so they cannot be moved";
            break;
    }
    const KnownDaemon* known = knownDaemon(name);
    if (obstacle == BannerObstacle::wayland && known != nullptr && !known->placesItselfOnWayland) {
        return fact + ", and the compositor places them";
    }
    if (known == nullptr || known->placement.empty()) {
        return fact;
    }
    return fact + "; " + std::string(known->placement);
}

}  // namespace quillmoor::linuxdesktop::wording
