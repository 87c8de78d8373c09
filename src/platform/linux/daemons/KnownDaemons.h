#pragma once

#include <string_view>

namespace quillmoor::linuxdesktop {

// What is known beforehand of a notification daemon's banners.
enum class DaemonBanners {
    movable,                // its banner windows are on the accessibility bus and move when asked
    notOnAccessibilityBus,  // it never shows its windows to the accessibility bus
    refuseMoves,            // on the bus, but a position set is refused and moves nothing
    drawnInShell,           // drawn inside the desktop shell's own full-screen window
};

struct KnownDaemon {
    std::string_view processName;
    DaemonBanners banners;
    // How the user places its banners with the daemon itself, as the end of a sentence
    // ("place its banners ..."); empty when it has no such setting.
    std::string_view placement;
};

// The daemon of that process name (the name of its executable), or null for one not known.
const KnownDaemon* knownDaemon(std::string_view processName);

}  // namespace quillmoor::linuxdesktop
