// mako's config as far as Quillmoor's modes go, and the modes Quillmoor sets.
#include <gtest/gtest.h>

#include "platform/linux/desktops/MakoModes.h"

namespace quillmoor::linuxdesktop::mako {
namespace {

using Modes = std::vector<std::string>;
// The horizontal alignment comes first and the vertical second, the reverse of the order in the
// anchor names.
constexpr StackCorner bottomLeft{Alignment::start, Alignment::end};
constexpr StackCorner center{Alignment::middle, Alignment::middle};

TEST(MakoModes, NamesAreMakosAnchors) {
    EXPECT_EQ(anchorName(bottomLeft), "bottom-left");
    EXPECT_EQ(anchorName(center), "center");
    // On the middle row the vertical word is "center", giving "center-right"; when both alignments
    // are middle the two words shrink to a single "center".
    EXPECT_EQ(anchorName({Alignment::end, Alignment::middle}), "center-right");
    EXPECT_EQ(anchorName({Alignment::middle, Alignment::start}), "top-center");
    EXPECT_EQ(modeName(bottomLeft), "quillmoor-bottom-left");
    EXPECT_TRUE(isQuillmoorMode("quillmoor-center"));
    EXPECT_FALSE(isQuillmoorMode("away"));
}

TEST(MakoModes, TheSnippetIsWhatTheReadingAsksFor) {
    // Three horizontal times three vertical alignments make nine modes, and an empty config lacks
    // them all. Without an anchor of the user's, the own corner is top right.
    const ConfigReading bare = readConfig("");
    EXPECT_EQ(bare.missing.size(), 9u);
    EXPECT_EQ(bare.ownCorner, (StackCorner{Alignment::end, Alignment::start}));
    const std::string users =
        "font=monospace 10\nanchor = bottom-right\n[urgency=high]\n"
        "anchor=top-left\n";
    // The user's text ends inside a section, so the snippet must open sections of its own for its
    // anchors to be read as the modes' anchors.
    const ConfigReading added = readConfig(users + "\n" + modesSnippet());
    EXPECT_TRUE(added.missing.empty());
    // The anchor outside every section is mako's own; those in sections are not.
    EXPECT_EQ(added.ownCorner, (StackCorner{Alignment::end, Alignment::end}));
}

TEST(MakoModes, AModeAnchoringElsewhereOrCommentedOutIsMissing) {
    std::string text = modesSnippet();
    const auto at = text.find("anchor=center\n");
    ASSERT_NE(at, std::string::npos);
    // The 14 characters are "anchor=center" and its newline. The newline in the search keeps
    // "anchor=center-right" from matching. The mode's header stays, so the mode exists but anchors
    // elsewhere.
    text.replace(at, 14, "anchor=top-left\n");
    // Looked up after the replacement, which makes the text two characters longer and would shift
    // an offset taken earlier.
    const auto left = text.find("[mode=quillmoor-top-left]");
    text.insert(left, "# ");
    const ConfigReading reading = readConfig(text);
    ASSERT_EQ(reading.missing.size(), 2u);
    EXPECT_EQ(reading.missing[0], (StackCorner{Alignment::start, Alignment::start}));
    EXPECT_EQ(reading.missing[1], center);
}

// Quillmoor's old modes are dropped, the others keep their order, and the new mode goes last. With
// no corner nothing is added, and a list that would end up empty becomes "default".
TEST(MakoModes, TheUsersModesAreKept) {
    EXPECT_EQ(modesFor({"default"}, bottomLeft), (Modes{"default", "quillmoor-bottom-left"}));
    EXPECT_EQ(modesFor({"default", "quillmoor-center", "away"}, bottomLeft),
              (Modes{"default", "away", "quillmoor-bottom-left"}));
    EXPECT_EQ(modesFor({"default", "away", "quillmoor-center"}, std::nullopt),
              (Modes{"default", "away"}));
    EXPECT_EQ(modesFor({"quillmoor-center"}, std::nullopt), (Modes{"default"}));
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::mako
