/*
 * Looks up a corner's reach in the test's map, keyed by horizontal, then vertical alignment.
 */
#include "platform/sim/SimPlacementMeans.h"

namespace quillmoor::sim {

PlacementReach SimDesktopPlacement::reach(StackCorner where) {
    const auto it = reaches.find({where.horizontal, where.vertical});
    return it == reaches.end() ? PlacementReach::exact : it->second;
}

}  // namespace quillmoor::sim
