/*
 * Turns a placement into the words and the symbol name that the menu shows. placementLabel is the
 * one table of both, and placementTitle builds on its title. Titles are looked up on each call, so
 * they follow the translators installed at that moment.
 */
#include "app/PlacementLabels.h"

#include <QCoreApplication>

namespace quillmoor::app {

PlacementLabel placementLabel(Placement placement) {
    // Has no default case, which lets a compiler warn when a new placement is added without a
    // label.
    switch (placement) {
        case Placement::topLeft:
            return {QCoreApplication::translate("Menu", "Top Left").toStdString(), "arrow.up.left"};
        case Placement::topCenter:
            return {QCoreApplication::translate("Menu", "Top Center").toStdString(), "arrow.up"};
        case Placement::topRight:
            return {QCoreApplication::translate("Menu", "Top Right").toStdString(),
                    "arrow.up.right"};
        case Placement::middleLeft:
            return {QCoreApplication::translate("Menu", "Middle Left").toStdString(), "arrow.left"};
        case Placement::center:
            return {QCoreApplication::translate("Menu", "Center").toStdString(),
                    "smallcircle.filled.circle"};
        case Placement::middleRight:
            return {QCoreApplication::translate("Menu", "Middle Right").toStdString(),
                    "arrow.right"};
        case Placement::bottomLeft:
            return {QCoreApplication::translate("Menu", "Bottom Left").toStdString(),
                    "arrow.down.left"};
        case Placement::bottomCenter:
            return {QCoreApplication::translate("Menu", "Bottom Center").toStdString(),
                    "arrow.down"};
        case Placement::bottomRight:
            return {QCoreApplication::translate("Menu", "Bottom Right").toStdString(),
                    "arrow.down.right"};
    }
    // Reached only by a value that matches no case.
    return {"", ""};
}

std::string placementTitle(Placement placement, Placement own, std::string_view ownText) {
    std::string title = placementLabel(placement).title;
    // With `own` topRight and `ownText` "default", topRight gives "Top Right (default)" in English
    // and center stays "Center". `ownText` is added as given, not translated here.
    if (placement == own) {
        title += " (" + std::string(ownText) + ")";
    }
    return title;
}

}  // namespace quillmoor::app
