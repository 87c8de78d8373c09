// Quillmoor's KWin script as Quillmoor writes it, and Plasma's own popup position.
#include <gtest/gtest.h>

#include "platform/linux/desktops/KWinScript.h"

namespace quillmoor::linuxdesktop::kwin {
namespace {

// The lines are looked up as exact text, so their spacing, quotes and semicolons count as well as
// the values. The corner's first alignment becomes the horizontal one and its second the vertical
// one.
TEST(KWinScript, TheScriptCarriesThePlacementAndNothingElse) {
    const std::string script = placementScript({Alignment::start, Alignment::end}, 24);
    EXPECT_NE(script.find("const horizontal = \"start\";"), std::string::npos);
    EXPECT_NE(script.find("const vertical = \"end\";"), std::string::npos);
    EXPECT_NE(script.find("const margin = 24;"), std::string::npos);
    EXPECT_NE(script.find("const following = true;"), std::string::npos);
    EXPECT_EQ(script.find('%'), std::string::npos) << "a value left unwritten";
    // Following is on when the third argument is left out, as in the first script, and has to be
    // turned off by passing false.
    EXPECT_NE(placementScript({Alignment::end, Alignment::end}, 12, false)
                  .find("const following = false;"),
              std::string::npos);
    // A negative margin is raised to zero: -3 is written as 0.
    EXPECT_NE(placementScript({Alignment::middle, Alignment::middle}, -3).find("const margin = 0;"),
              std::string::npos);
}

// Names match by exact case, so "topleft" gives no corner at all, as does an empty value.
// "CloseToWidget" names no corner itself and counts as bottom right.
TEST(KWinScript, PlasmasOwnPopupPosition) {
    const struct {
        const char* value;
        std::optional<StackCorner> corner;
    } cases[] = {
        {"CloseToWidget", StackCorner{Alignment::end, Alignment::end}},
        {"TopLeft", StackCorner{Alignment::start, Alignment::start}},
        {"TopCenter", StackCorner{Alignment::middle, Alignment::start}},
        {"BottomRight", StackCorner{Alignment::end, Alignment::end}},
        {"BottomCenter", StackCorner{Alignment::middle, Alignment::end}},
        {"topleft", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plasmaPopupCorner(c.value), c.corner) << c.value;
    }
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::kwin
