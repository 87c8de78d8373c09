#pragma once

#include "platform/DesktopPlacement.h"
#include "platform/StackAlignment.h"

namespace quillmoor::linuxdesktop {

// The desktops' own means of placing banners where Quillmoor does not move windows.
enum class DesktopMeansKind {
    gnomeShellExtension,  // Quillmoor's extension aligns the shell's banner container
    kwinScript,           // a KWin script places Plasma's popup windows on Wayland
    makoModes,            // mako's anchor, switched with its modes
    xfconfLocation,       // xfce4-notifyd's notify-location (four corners)
    swayncPosition,       // swaync's positionX and positionY (no middle row)
    dunstOrigin,          // dunst's origin, read at its start
};

// How `means` gives banners at `where`: exact where it has that place, nearest where it has
// one in the same column or row that is near, none where the nearest would mislead (a
// middle placement given as a corner).
PlacementReach reachOf(DesktopMeansKind means, StackCorner where);

// The name Quillmoor's own scripts (the Shell extension, the KWin script) take for where
// along an axis: "start", "middle" or "end".
const char* axisName(Alignment alignment);

}  // namespace quillmoor::linuxdesktop
