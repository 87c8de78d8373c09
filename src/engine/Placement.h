#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor {

// Where banners go. The raw value of each case is its name; the declaration order is the
// order of the menu.
enum class Placement {
    topLeft,
    topCenter,
    topRight,
    middleLeft,
    center,
    middleRight,
    bottomLeft,
    bottomCenter,
    bottomRight,
};

enum class PlacementColumn { left, center, right };
enum class PlacementRow { top, middle, bottom };

inline constexpr std::array<Placement, 9> allPlacements = {
    Placement::topLeft,    Placement::topCenter,    Placement::topRight,
    Placement::middleLeft, Placement::center,       Placement::middleRight,
    Placement::bottomLeft, Placement::bottomCenter, Placement::bottomRight,
};

// The placement whose raw value equals `raw` exactly (case-sensitive), or none.
std::optional<Placement> placementFromRawValue(std::string_view raw);
std::string_view rawValue(Placement placement);

PlacementColumn columnOf(Placement placement);
PlacementRow rowOf(Placement placement);

}  // namespace quillmoor
