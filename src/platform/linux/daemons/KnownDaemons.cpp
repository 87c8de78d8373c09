#include "platform/linux/daemons/KnownDaemons.h"

#include <algorithm>
#include <array>

#include "platform/UserText.h"

namespace quillmoor::linuxdesktop {

namespace {
// Measured on Debian's packages (what each daemon does with its banners: docs/daemons.md);
// the placement settings are each daemon's own.
constexpr std::array<KnownDaemon, 11> daemons = {{
    {"notification-daemon", DaemonBanners::movable, "", ""},
    // 0.7 on Wayland (sway) shows its banners where the compositor puts them, whatever
    // notify-location says.
    {"xfce4-notifyd", DaemonBanners::movable, "",
     QUILLMOOR_TEXT("Status", "place its banners with Default position in xfce4-notifyd-config"),
     false},
    {"mate-notification-daemon", DaemonBanners::movable, "",
     QUILLMOOR_TEXT("Status", "place its banners with Position in mate-notification-properties")},
    {"budgie-daemon", DaemonBanners::movable, "", ""},
    {"gnome-flashback", DaemonBanners::movable, "", ""},
    {"dunst", DaemonBanners::movable, "",
     QUILLMOOR_TEXT("Status", "place its banners with origin in dunstrc")},
    {"lxqt-notificationd", DaemonBanners::movable, "",
     QUILLMOOR_TEXT("Status", "place its banners with Position in LXQt's notification settings")},
    {"cinnamon", DaemonBanners::drawnInShell, "Cinnamon",
     QUILLMOOR_TEXT(
         "Status",
         "place its banners with bottom-notifications in org.cinnamon.desktop.notifications")},
    // KDE Plasma's popups are windows KWin manages, where the others' are override-redirect.
    {"plasmashell", DaemonBanners::movable, "",
     QUILLMOOR_TEXT("Status",
                    "place its banners with Popup position in Plasma's notification settings")},
    // GNOME Shell's notification service is a gjs script; the shell draws the banners.
    {"gjs", DaemonBanners::drawnInShell, "GNOME Shell", ""},
    {"gnome-shell", DaemonBanners::drawnInShell, "GNOME Shell", ""},
}};
}  // namespace

const KnownDaemon* knownDaemon(std::string_view processName) {
    if (processName.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(daemons.begin(), daemons.end(), [&](const KnownDaemon& d) {
        return d.processName == processName || d.shownAs == processName;
    });
    return found == daemons.end() ? nullptr : &*found;
}

}  // namespace quillmoor::linuxdesktop
