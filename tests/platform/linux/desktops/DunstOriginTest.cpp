// dunst's origin as Quillmoor writes it and reads the user's.
#include <gtest/gtest.h>

#include "platform/linux/desktops/DunstOrigin.h"

namespace quillmoor::linuxdesktop::dunst {
namespace {

constexpr Alignment start = Alignment::start;
constexpr Alignment middle = Alignment::middle;
constexpr Alignment end = Alignment::end;

// Each row goes both ways: the corner must give the name, and a config holding that name must read
// back as the same corner. A corner lists its horizontal alignment first, so {middle, start} is
// "top-center" and {start, middle} is "left-center".
TEST(DunstOrigin, EveryPlacementHasDunstsName) {
    const struct {
        StackCorner corner;
        const char* name;
    } cases[] = {
        {{start, start}, "top-left"},  {{middle, start}, "top-center"},
        {{end, start}, "top-right"},   {{start, middle}, "left-center"},
        {{middle, middle}, "center"},  {{end, middle}, "right-center"},
        {{start, end}, "bottom-left"}, {{middle, end}, "bottom-center"},
        {{end, end}, "bottom-right"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(originName(c.corner), c.name);
        // The line is indented and has spaces around the equals sign, so the reading has to trim
        // both the key and the value.
        EXPECT_EQ(ownCorner("[global]\n    origin = " + originName(c.corner) + "\n"), c.corner)
            << c.name;
    }
    EXPECT_NE(dropIn({start, end}).find("[global]\n    origin = bottom-left\n"), std::string::npos);
}

// Top right is the answer whenever the text settles nothing: an empty config, a commented-out
// origin, an origin in another section, or a name that matches no placement.
TEST(DunstOrigin, OnlyTheGlobalOriginIsDunstsOwn) {
    const StackCorner topRight{end, start};
    EXPECT_EQ(ownCorner(""), topRight);
    EXPECT_EQ(ownCorner("[global]\n# origin = bottom-left\nfont = Monospace 8\n"), topRight);
    EXPECT_EQ(ownCorner("[urgency_low]\norigin = bottom-left\n"), topRight);
    // The quotes are taken off before the name is looked up; with them left on, this would fall
    // back to top right like the unknown name below.
    EXPECT_EQ(ownCorner("[global]\norigin = \"left-center\"\n"), (StackCorner{start, middle}));
    EXPECT_EQ(ownCorner("[global]\norigin = sideways\n"), topRight);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::dunst
