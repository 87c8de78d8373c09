/*
 * Checks the engine's small value types: the text names of placements, the JSON form in which a
 * banner's geometry is stored, and the description of a window's kind. Reading is strict in both
 * parsers: input that deviates gives an empty optional, not a nearest match or a partly filled
 * value. The tests need no fixture, as these functions depend on their arguments alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/BannerGeometry.h"
#include "engine/Placement.h"
#include "engine/WindowKind.h"

namespace quillmoor {
namespace {

// Copies the characters without a terminating zero, so the decoder sees just the text.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(Placement, MadeOnlyFromExactRawValues) {
    for (Placement p : allPlacements) {
        EXPECT_EQ(placementFromRawValue(rawValue(p)), p);
    }
    EXPECT_EQ(placementFromRawValue("center"), Placement::center);
    // Matching is sensitive to case, to inner and trailing spaces and to spelling; a stored value
    // that differs in one of these is treated as no placement at all.
    for (const char* bad : {"", "TopLeft", "topleft", "Top Left", "topLeft ", "centre"}) {
        EXPECT_EQ(placementFromRawValue(bad), std::nullopt) << bad;
    }
}

TEST(Placement, DeclarationOrderGivesRowsAndColumns) {
    EXPECT_EQ(rawValue(allPlacements.front()), "topLeft");
    EXPECT_EQ(rawValue(allPlacements.back()), "bottomRight");
    EXPECT_EQ(rowOf(Placement::topRight), PlacementRow::top);
    EXPECT_EQ(rowOf(Placement::middleLeft), PlacementRow::middle);
    EXPECT_EQ(rowOf(Placement::bottomCenter), PlacementRow::bottom);
    EXPECT_EQ(columnOf(Placement::topLeft), PlacementColumn::left);
    EXPECT_EQ(columnOf(Placement::center), PlacementColumn::center);
    EXPECT_EQ(columnOf(Placement::bottomRight), PlacementColumn::right);
}

// The fractional and negative numbers show that encoding neither rounds nor clamps.
TEST(BannerGeometry, StoredFormRoundTripsInAnyMemberOrder) {
    const BannerGeometry g{16.5, -3, Size{356, 76.25}};
    const auto stored = encodeBannerGeometry(g);
    ASSERT_TRUE(stored);
    const std::string text(stored->begin(), stored->end());
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_EQ(decodeBannerGeometry(*stored), g);

    // Members are found by name, so their order is free, but size is an array whose order counts:
    // width, then height.
    EXPECT_EQ(
        decodeBannerGeometry(bytes(R"({"size":[356,76],"insetFromTop":0,"insetFromRight":16})")),
        defaultBannerGeometry);
}

// One bad member discards the whole record. Numbers must be JSON numbers, so "16", true and null
// are refused instead of converted, and size must hold exactly two of them. Text after the closing
// brace also spoils an otherwise good record.
TEST(BannerGeometry, UnreadableStoredFormsGiveNone) {
    const char* cases[] = {
        "",                                           // nothing
        "not json",                                   // garbage
        R"([16,0,[356,76]])",                         // not an object
        R"({"insetFromRight":16,"insetFromTop":0})",  // no size
        R"({"insetFromRight":16,"insetFromTop":0,"size":{"width":356,"height":76}})",
        R"({"insetFromRight":16,"insetFromTop":0,"size":[356]})",  // one number
        R"({"insetFromRight":16,"insetFromTop":0,"size":[356,76,1]})",
        R"({"insetFromRight":16,"insetFromTop":0,"size":[356,"76"]})",
        R"({"insetFromRight":"16","insetFromTop":0,"size":[356,76]})",
        R"({"insetFromRight":true,"insetFromTop":0,"size":[356,76]})",
        R"({"insetFromRight":16,"insetFromTop":null,"size":[356,76]})",
        R"({"insetFromRight":1e999,"insetFromTop":0,"size":[356,76]})",  // beyond a double
        R"({"insetFromRight":16,"insetFromTop":0,"size":[356,76]} trailing)",
    };
    for (const char* text : cases) {
        EXPECT_EQ(decodeBannerGeometry(bytes(text)), std::nullopt) << text;
    }
}

// JSON has no way to write NaN or infinity, so encoding gives none instead of text that could not
// be read back.
TEST(BannerGeometry, NonFiniteNumbersCannotBeStored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(encodeBannerGeometry({nan, 0, Size{1, 1}}), std::nullopt);
    EXPECT_EQ(encodeBannerGeometry({0, 0, Size{inf, 1}}), std::nullopt);
}

TEST(BannerGeometry, EqualWhenAllFourNumbersAre) {
    EXPECT_EQ(defaultBannerGeometry, (BannerGeometry{16, 0, Size{356, 76}}));
    EXPECT_NE(defaultBannerGeometry, (BannerGeometry{16, 0, Size{356, 77}}));
}

TEST(WindowKind, TextForms) {
    EXPECT_EQ(WindowKind::banner(Rect::make(84.6, 7, 356, 76)).description(),
              "banner 356x76 at 84,7");
    // Coordinates are cut toward zero, not rounded: 300.9 gives 300, and -10.7 gives -10 where
    // rounding down would give -11.
    EXPECT_EQ(WindowKind::banner(Rect::make(-10.7, 5.2, 300.9, 60)).description(),
              "banner 300x60 at -10,5");
    EXPECT_EQ(WindowKind::panel().description(), "panel");
    EXPECT_EQ(WindowKind::widgets().description(), "widgets");
    EXPECT_EQ(WindowKind::empty().description(), "empty");
    EXPECT_EQ(WindowKind::unknown().description(), "unknown");
    EXPECT_EQ(WindowKind::indeterminate().description(), "indeterminate");
}

TEST(WindowKind, EqualityComparesBannerRects) {
    EXPECT_EQ(WindowKind::banner(Rect::make(1, 2, 3, 4)),
              WindowKind::banner(Rect::make(1, 2, 3, 4)));
    EXPECT_NE(WindowKind::banner(Rect::make(1, 2, 3, 4)),
              WindowKind::banner(Rect::make(1, 2, 3, 5)));
    // The kind is compared as well as the rect, so a banner with a default rect still differs from
    // a kind that carries none.
    EXPECT_NE(WindowKind::banner(Rect{}), WindowKind::empty());
    EXPECT_EQ(WindowKind::panel(), WindowKind::panel());
    EXPECT_NE(WindowKind::panel(), WindowKind::widgets());
}

}  // namespace
}  // namespace quillmoor
