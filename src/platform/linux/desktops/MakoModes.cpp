/*
 * Turns mako's config text and its list of active modes into answers about nine corners, without
 * touching a file or the bus. Names are built one way, from corner to anchor to mode, and the way
 * back is found by trying each corner until its name matches. readConfig() looks for the same
 * sections that modesSnippet() writes, since both build them from the same walk over `axis` and
 * the same two name functions. modesFor() uses those names to swap one Quillmoor mode for another
 * in a list that also holds the user's.
 */
#include "platform/linux/desktops/MakoModes.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/TextForms.h"

namespace quillmoor::linuxdesktop::mako {

namespace {
constexpr std::string_view modePrefix = "quillmoor-";
constexpr std::array<Alignment, 3> axis = {Alignment::start, Alignment::middle, Alignment::end};

std::optional<StackCorner> cornerNamed(std::string_view anchor) {
    for (const Alignment vertical : axis) {
        for (const Alignment horizontal : axis) {
            if (anchorName({horizontal, vertical}) == anchor) {
                return StackCorner{horizontal, vertical};
            }
        }
    }
    return std::nullopt;
}
}  // namespace

std::string anchorName(StackCorner corner) {
    static constexpr std::array<const char*, 3> rows = {"top", "center", "bottom"};
    static constexpr std::array<const char*, 3> columns = {"left", "center", "right"};
    // The enum's value is the index, so start, middle and end must stay 0, 1 and 2; at() throws
    // for a value beyond them.
    const auto row = static_cast<std::size_t>(corner.vertical);
    const auto column = static_cast<std::size_t>(corner.horizontal);
    // Without this case the middle would come out as "center-center". The other middles keep both
    // words: vertical middle with horizontal start gives "center-left".
    if (corner.vertical == Alignment::middle && corner.horizontal == Alignment::middle) {
        return "center";
    }
    return std::string(rows.at(row)) + "-" + columns.at(column);
}

std::string modeName(StackCorner corner) {
    return std::string(modePrefix) + anchorName(corner);
}

bool isQuillmoorMode(std::string_view mode) {
    // substr() stops at the end of a shorter name, which then simply compares unequal. Whatever
    // follows the prefix is not looked at, so "quillmoor-old" counts as Quillmoor's too.
    return mode.substr(0, modePrefix.size()) == modePrefix;
}

ConfigReading readConfig(std::string_view text) {
    ConfigReading reading;
    std::map<std::string, std::string, std::less<>> modeAnchors;  // mode name -> its anchor
    std::optional<std::string> section;  // the mode the current section is for, if one
    bool inSection = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline leaves `end` at npos; the rest is then emptied, which ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            inSection = true;
            const std::string_view criteria = trimmed(line.substr(1, line.size() - 2));
            // A section with other criteria, such as [urgency=high], leaves this empty, so an
            // anchor in it counts neither as mako's own corner nor as a mode's.
            section.reset();
            if (criteria.substr(0, 5) == "mode=") {
                section = std::string(trimmed(criteria.substr(5)));
            }
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "anchor") {
            continue;
        }
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (!inSection) {
            // An anchor name that matches no corner leaves the earlier corner standing; of several
            // valid ones the last counts.
            if (const auto corner = cornerNamed(value)) {
                reading.ownCorner = *corner;
            }
        } else if (section) {
            modeAnchors[*section] = std::string(value);
        }
    }
    for (const Alignment vertical : axis) {
        for (const Alignment horizontal : axis) {
            const StackCorner corner{horizontal, vertical};
            const auto found = modeAnchors.find(modeName(corner));
            // A section that is there but anchors elsewhere is as good as missing:
            // [mode=quillmoor-top-left] with anchor=top-right puts the top left corner on the
            // list.
            if (found == modeAnchors.end() || found->second != anchorName(corner)) {
                reading.missing.push_back(corner);
            }
        }
    }
    return reading;
}

std::string modesSnippet() {
    std::string text = "# Quillmoor places mako's banners by switching on one of these modes.\n";
    for (const Alignment vertical : axis) {
        for (const Alignment horizontal : axis) {
            const StackCorner corner{horizontal, vertical};
            text += "[mode=" + modeName(corner) + "]\nanchor=" + anchorName(corner) + "\n";
        }
    }
    return text;
}

std::vector<std::string> modesFor(const std::vector<std::string>& current,
                                  std::optional<StackCorner> where) {
    std::vector<std::string> modes;
    // With {"work", "quillmoor-top-left"} on and the bottom right wanted, this keeps "work" and
    // the result is {"work", "quillmoor-bottom-right"}. With only "quillmoor-top-left" on and no
    // corner wanted, nothing is left and "default" is put in.
    std::copy_if(current.begin(), current.end(), std::back_inserter(modes),
                 [](const std::string& mode) { return !isQuillmoorMode(mode); });
    if (where) {
        modes.push_back(modeName(*where));
    }
    if (modes.empty()) {
        modes.emplace_back("default");  // mako keeps at least one mode on
    }
    return modes;
}

}  // namespace quillmoor::linuxdesktop::mako
