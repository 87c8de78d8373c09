/*
 * Checks the text made from coordinates: integerText() drops the fraction and has an answer for
 * any double, and frameText() joins four such numbers as "x,y widthxheight".
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/TextForms.h"

namespace quillmoor {
namespace {

TEST(TextForms, IntegerTextTruncatesTowardZeroAndNeverFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the function already receives
    // 9007199254740992.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {25.99, "25"},
        {-0.9, "0"},  // no "-0"
        {-10.7, "-10"},
        {-0.0, "0"},
        {9007199254740993.0, "9007199254740992"},
        {-9223372036854775808.0, "-9223372036854775808"},  // the smallest int64
        {9223372036854775808.0, "9223372036854775808"},    // one past the largest
        {1e20, "100000000000000000000"},
        {nan, "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integerText(c.value), c.text) << c.value;
    }
    // The largest double, about 1.8e308, has 309 digits before the point; the minus sign makes
    // 310.
    EXPECT_EQ(integerText(-std::numeric_limits<double>::max()).size(), 310u);
}

TEST(TextForms, FrameText) {
    // Truncated, not rounded: 25.99 gives 25 and 76.5 gives 76, while -0.9 becomes 0 without a
    // sign.
    EXPECT_EQ(frameText(Rect::make(-0.9, 25.99, 356, 76.5)), "0,25 356x76");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(frameText(Rect::make(0, 0, nan, inf)), "0,0 nanxinf");
}

}  // namespace
}  // namespace quillmoor
