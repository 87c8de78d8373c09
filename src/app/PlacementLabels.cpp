#include "app/PlacementLabels.h"

namespace quillmoor::app {

PlacementLabel placementLabel(Placement placement) {
    switch (placement) {
        case Placement::topLeft:
            return {"Top Left", "arrow.up.left"};
        case Placement::topCenter:
            return {"Top Center", "arrow.up"};
        case Placement::topRight:
            return {"Top Right", "arrow.up.right"};
        case Placement::middleLeft:
            return {"Middle Left", "arrow.left"};
        case Placement::center:
            return {"Center", "smallcircle.filled.circle"};
        case Placement::middleRight:
            return {"Middle Right", "arrow.right"};
        case Placement::bottomLeft:
            return {"Bottom Left", "arrow.down.left"};
        case Placement::bottomCenter:
            return {"Bottom Center", "arrow.down"};
        case Placement::bottomRight:
            return {"Bottom Right", "arrow.down.right"};
    }
    return {"", ""};
}

std::string placementTitle(Placement placement, Placement own, std::string_view ownText) {
    std::string title(placementLabel(placement).title);
    if (placement == own) {
        title += " (" + std::string(ownText) + ")";
    }
    return title;
}

}  // namespace quillmoor::app
