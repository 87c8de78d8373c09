#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// What stands in the way of moving a notification daemon's banners, as far as this desktop
// layer knows.
enum class BannerObstacle {
    none,
    notX11,        // this program has no X11 display (Qt platform other than xcb)
    wayland,       // the banners are Wayland windows: no client may move another's
    refusesMoves,  // position sets are refused, or succeed and move nothing
    drawnInShell,  // the banners are part of the desktop shell's own window
};

// The status texts of the Linux desktop, naming the daemon by `name` (its process name).
// What each says is true of the case, and where the daemon can place its banners itself
// (KnownDaemons) the text ends with where the user sets that.
namespace wording {
std::string accessRequired();
std::string notRunning();
std::string observerFailed(std::string_view name);
std::string watching(std::string_view name);
// Marks the placement that is the daemon's own position; an empty name: no daemon is known.
std::string own(std::string_view name);
// None for BannerObstacle::none. `qtPlatform` names the platform for notX11.
std::optional<std::string> immovable(std::string_view name, BannerObstacle obstacle,
                                     std::string_view qtPlatform = {});
}  // namespace wording

// The name used when a daemon's process name cannot be read.
inline constexpr std::string_view unnamedDaemon = "the notification daemon";

}  // namespace quillmoor::linuxdesktop
