#pragma once

#include <string_view>

#include "engine/Placement.h"

namespace quillmoor::app {

// How the menu shows a placement: its title and the name of its symbol.
struct PlacementLabel {
    std::string_view title;
    std::string_view symbol;
};

PlacementLabel placementLabel(Placement placement);

}  // namespace quillmoor::app
