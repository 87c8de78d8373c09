#pragma once

#include <string>
#include <string_view>

#include "engine/Placement.h"

namespace quillmoor::app {

// How the menu shows a placement: its title and the name of its symbol.
struct PlacementLabel {
    std::string title;  // in the user's language
    std::string_view symbol;
};

PlacementLabel placementLabel(Placement placement);

// The menu's title of `placement`: its name, marked with `ownText` when it is `own`, the
// placement that leaves banners where the daemon shows them itself.
std::string placementTitle(Placement placement, Placement own, std::string_view ownText);

}  // namespace quillmoor::app
