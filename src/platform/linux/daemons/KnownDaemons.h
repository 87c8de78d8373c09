#pragma once

#include <string_view>

namespace quillmoor::linuxdesktop {

// What is known beforehand of a notification daemon's banners.
enum class DaemonBanners {
    movable,       // its banners are windows of the X server of its own, which move when asked
    refuseMoves,   // a move of its banner windows is refused or moves nothing
    drawnInShell,  // drawn inside the desktop shell, in no window of its own
};

struct KnownDaemon {
    std::string_view processName;
    DaemonBanners banners;
    // What the user knows it as where its process is a helper's ("GNOME Shell" for gjs);
    // empty: its process name.
    std::string_view shownAs;
    // How the user places its banners with the daemon itself, as the end of a sentence
    // ("place its banners ..."); empty when it has no such setting.
    std::string_view placement;
    // Whether that setting also places its banners as a Wayland client; where it does not,
    // the compositor places them.
    bool placesItselfOnWayland = true;
};

// The daemon of that process name (the name of its executable) or of that name shown for it,
// or null for one not known.
const KnownDaemon* knownDaemon(std::string_view processName);

}  // namespace quillmoor::linuxdesktop
