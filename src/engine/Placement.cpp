/*
 * Maps placements to and from their setting text and splits them into column and row. It reads an
 * enumerator's value as a cell of a three-by-three grid counted row by row, so the enum and the
 * table here must keep the same order.
 */
#include "engine/Placement.h"

#include <cstddef>

namespace quillmoor {

namespace {
constexpr std::array<std::string_view, 9> rawValues = {
    "topLeft",     "topCenter",  "topRight",     "middleLeft",  "center",
    "middleRight", "bottomLeft", "bottomCenter", "bottomRight",
};

constexpr std::size_t indexOf(Placement p) {
    return static_cast<std::size_t>(p);
}
}  // namespace

std::optional<Placement> placementFromRawValue(std::string_view raw) {
    for (Placement p : allPlacements) {
        if (rawValues[indexOf(p)] == raw) {
            return p;
        }
    }
    return std::nullopt;
}

std::string_view rawValue(Placement placement) {
    return rawValues[indexOf(placement)];
}

// bottomLeft has index 6: 6 % 3 gives column 0, left, and 6 / 3 gives row 2, bottom.
PlacementColumn columnOf(Placement placement) {
    return static_cast<PlacementColumn>(indexOf(placement) % 3);
}

PlacementRow rowOf(Placement placement) {
    return static_cast<PlacementRow>(indexOf(placement) / 3);
}

}  // namespace quillmoor
