/*
 * Turns coordinates and frames into text for logs, and cuts blanks off the ends of a text without
 * copying it.
 */
#include "platform/TextForms.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quillmoor {

std::string integerText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    const double whole = std::trunc(value);
    if (whole == 0) {
        return "0";
    }
    // Every double of magnitude 2^53 or more is already whole; %.0f writes it exactly.
    constexpr double int64Limit = 9223372036854775808.0;  // 2^63
    // The upper bound is strict because 2^63 is one past the largest int64, while -2^63 still
    // fits; casting a value outside this range would be undefined.
    if (whole >= -int64Limit && whole < int64Limit) {
        return std::to_string(static_cast<std::int64_t>(whole));
    }
    // The largest double has 309 digits, so sign and terminator fit too.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

std::string frameText(const Rect& frame) {
    return integerText(frame.minX()) + "," + integerText(frame.minY()) + " " +
           integerText(frame.width()) + "x" + integerText(frame.height());
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace quillmoor
