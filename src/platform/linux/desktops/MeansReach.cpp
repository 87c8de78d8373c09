#include "platform/linux/desktops/MeansReach.h"

namespace quillmoor::linuxdesktop {

PlacementReach reachOf(DesktopMeansKind means, StackCorner where) {
    const bool middleRow = where.vertical == Alignment::middle;
    const bool middleColumn = where.horizontal == Alignment::middle;
    switch (means) {
        case DesktopMeansKind::gnomeShellExtension:
        case DesktopMeansKind::kwinScript:
        case DesktopMeansKind::makoModes:
        case DesktopMeansKind::dunstOrigin:
            return PlacementReach::exact;
        case DesktopMeansKind::swayncPosition:
            // Left, centre or right at the top or the bottom: the middle row has no place.
            return middleRow ? PlacementReach::none : PlacementReach::exact;
        case DesktopMeansKind::xfconfLocation:
            // The four corners; top and bottom centre go to none rather than to a corner.
            return middleRow || middleColumn ? PlacementReach::none : PlacementReach::exact;
    }
    return PlacementReach::none;
}

const char* axisName(Alignment alignment) {
    switch (alignment) {
        case Alignment::start:
            return "start";
        case Alignment::middle:
            return "middle";
        case Alignment::end:
            return "end";
    }
    return "start";
}

}  // namespace quillmoor::linuxdesktop
