#pragma once

namespace quillmoor::linuxdesktop {

// Whether a notification daemon's banners can be moved, as far as moves have shown.
enum class BannerMovability {
    unknown,  // nothing was moved yet, or no move has been seen to land or fail
    movable,  // a move landed where it was put
    // A move was refused (the daemon's toolkit answered that it cannot move the window), or
    // moves did not take effect (a Wayland compositor, a shell that draws its banners
    // itself). The daemon's banners are no longer moved.
    refused,
};

}  // namespace quillmoor::linuxdesktop
