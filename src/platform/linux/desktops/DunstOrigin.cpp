/*
 * Translates between a screen corner and dunst's origin setting, in both directions. One function
 * writes a config text that sets the origin; another reads a dunstrc and finds the corner it asks
 * for. Both rest on the same naming function, so reading accepts just the names that writing can
 * produce.
 */
#include "platform/linux/desktops/DunstOrigin.h"

#include <array>

#include "platform/TextForms.h"

namespace quillmoor::linuxdesktop::dunst {

namespace {
constexpr std::array<Alignment, 3> axis = {Alignment::start, Alignment::middle, Alignment::end};

std::string_view unquoted(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        return s.substr(1, s.size() - 2);
    }
    return s;
}
}  // namespace

std::string originName(StackCorner corner) {
    static constexpr std::array<const char*, 3> rows = {"top", "", "bottom"};
    static constexpr std::array<const char*, 3> columns = {"left", "center", "right"};
    // The enum's value serves as the index, so Alignment must count start, middle, end from 0.
    // Horizontal end and vertical start give "right" and "top", hence "top-right".
    const auto column = static_cast<std::size_t>(corner.horizontal);
    if (corner.vertical == Alignment::middle) {
        // The middle row: "left-center", "center", "right-center".
        return corner.horizontal == Alignment::middle ? std::string("center")
                                                      : std::string(columns.at(column)) + "-center";
    }
    return std::string(rows.at(static_cast<std::size_t>(corner.vertical))) + "-" +
           columns.at(column);
}

std::string dropIn(StackCorner corner) {
    return "# Written by Quillmoor: where dunst shows its banners. Quillmoor removes this file "
           "when\n# you choose dunst's own placement and when it quits.\n[global]\n    origin = " +
           originName(corner) + "\n";
}

StackCorner ownCorner(std::string_view dunstrc) {
    // Top right stands unless a [global] section names a known origin. The last such line wins,
    // and an unknown value changes nothing.
    StackCorner own{Alignment::end, Alignment::start};
    bool global = false;
    while (!dunstrc.empty()) {
        const auto end = dunstrc.find('\n');
        const std::string_view line = trimmed(dunstrc.substr(0, end));
        // The line is taken off the text before any continue, so the loop also moves on past
        // skipped lines.
        dunstrc = end == std::string_view::npos ? std::string_view{} : dunstrc.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            global = line == "[global]";
            continue;
        }
        const auto equals = line.find('=');
        if (!global || equals == std::string_view::npos ||
            trimmed(line.substr(0, equals)) != "origin") {
            continue;
        }
        const std::string_view value = unquoted(trimmed(line.substr(equals + 1)));
        for (const Alignment vertical : axis) {
            for (const Alignment horizontal : axis) {
                // Compares with all nine names instead of parsing the value: "bottom-center"
                // matches at vertical end, horizontal middle.
                if (originName({horizontal, vertical}) == value) {
                    own = StackCorner{horizontal, vertical};
                }
            }
        }
    }
    return own;
}

}  // namespace quillmoor::linuxdesktop::dunst
