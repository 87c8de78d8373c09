#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/StackAlignment.h"

namespace quillmoor::linuxdesktop::kwin {

// Quillmoor's KWin script (kwin-placement.js) for banners at `where`, `margin` pixels from
// the work area's edges, following every popup from then on or (not `following`) placing
// those on screen once: the template with its values written in, each from a closed set
// (the axis names, a number, a truth value), so nothing else reaches the script.
std::string placementScript(StackCorner where, int margin, bool following = true);

// Where Plasma shows its popups on its own, from `PopupPosition` in plasmanotifyrc
// ("CloseToWidget", next to the tray, is bottom right on the default bottom panel); none for
// a value it does not know.
std::optional<StackCorner> plasmaPopupCorner(std::string_view popupPosition);

}  // namespace quillmoor::linuxdesktop::kwin
