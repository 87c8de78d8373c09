/*
 * Builds the status sentences about a notification daemon by looking up a translated template and,
 * where it has a placeholder, filling in the daemon's name. The text on why banners cannot be
 * moved is put together in two steps: the obstacle picks the fact, then the table of known daemons
 * may add the daemon's own placement setting. No state is kept between calls.
 */
#include "platform/linux/daemons/BannerStatusWording.h"

#include "platform/linux/daemons/KnownDaemons.h"
#include "platform/linux/session/Translation.h"

namespace quillmoor::linuxdesktop::wording {

std::string accessRequired() {
    return translated("Status", "No accessibility bus: install at-spi2-core");
}

std::string notRunning() {
    return translated("Status", "No notification daemon is running");
}

std::string observerFailed(std::string_view name) {
    return filledIn(translated("Status", "Could not observe %1"), {name});
}

std::string watching(std::string_view name) {
    return filledIn(translated("Status", "Watching %1"), {name});
}

std::string own(std::string_view name) {
    return name.empty() ? translated("Status", "Default")
                        : filledIn(translated("Status", "%1's own"), {name});
}

std::optional<std::string> immovable(std::string_view name, BannerObstacle obstacle,
                                     std::string_view qtPlatform) {
    // The lookup accepts the shown name as well as the process name, so "Cinnamon" finds the entry
    // of "cinnamon".
    const KnownDaemon* known = knownDaemon(name);
    // True only for a known daemon whose own setting has no effect as a Wayland client, such as
    // xfce4-notifyd. It both picks the longer Wayland text and holds back the setting below. For
    // dunst it is false, so its Wayland text ends with the hint on origin in dunstrc.
    const bool compositorPlaces =
        obstacle == BannerObstacle::wayland && known != nullptr && !known->placesItselfOnWayland;
    std::string fact;
    switch (obstacle) {
        case BannerObstacle::none:
            return std::nullopt;
        case BannerObstacle::notX11:
            fact = filledIn(translated("Status",
                                       "No X11 display (Qt platform %1): %2's banners "
                                       "cannot be moved"),
                            {qtPlatform, name});
            break;
        case BannerObstacle::wayland:
            fact = compositorPlaces
                       ? filledIn(translated("Status",
                                             "Wayland session: no program may move "
                                             "%1's banners, and the compositor "
                                             "places them"),
                                  {name})
                       : filledIn(translated("Status",
                                             "Wayland session: no program may move %1's banners"),
                                  {name});
            break;
        case BannerObstacle::refusesMoves:
            fact = filledIn(translated("Status", "%1 does not let its banners be moved"), {name});
            break;
        case BannerObstacle::drawnInShell:
            fact = filledIn(translated("Status",
                                       "%1 draws its banners inside the desktop shell, "
                                       "so they cannot be moved"),
                            {name});
            break;
    }
    // The setting is passed on by data() alone, without its length, so a placement in the table
    // must end in NUL, as a string literal does.
    if (compositorPlaces || known == nullptr || known->placement.empty()) {
        return fact;
    }
    // The daemon's own setting, named in its own settings' words.
    return fact + "; " + translated("Status", known->placement.data());
}

}  // namespace quillmoor::linuxdesktop::wording
