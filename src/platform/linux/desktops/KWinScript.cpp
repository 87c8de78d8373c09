/*
 * Builds the text of a KWin script for a corner, and turns a Plasma position name into a corner.
 * Script values replace named tokens in a fixed template; position names are looked up in a small
 * table. Neither function keeps state.
 */
#include "platform/linux/desktops/KWinScript.h"

#include <array>
#include <utility>

#include "platform/linux/desktops/KWinScriptTemplate.h"
#include "platform/linux/desktops/MeansReach.h"

namespace quillmoor::linuxdesktop::kwin {

namespace {
// The search goes on after the inserted value, so a value that contained the token itself would
// not be replaced again without end.
void replaceAll(std::string& text, std::string_view token, const std::string& value) {
    for (auto at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}
}  // namespace

std::string placementScript(StackCorner where, int margin, bool following) {
    std::string script(placementScriptTemplate);
    replaceAll(script, "%HORIZONTAL%", axisName(where.horizontal));
    replaceAll(script, "%VERTICAL%", axisName(where.vertical));
    replaceAll(script, "%MARGIN%", std::to_string(margin < 0 ? 0 : margin));
    replaceAll(script, "%FOLLOWING%", following ? "true" : "false");
    return script;
}

std::optional<StackCorner> plasmaPopupCorner(std::string_view popupPosition) {
    // The size must match the entries: a larger one would add an entry with an empty name, which
    // an empty position would match.
    static constexpr std::array<std::pair<std::string_view, StackCorner>, 7> positions = {{
        {"CloseToWidget", {Alignment::end, Alignment::end}},
        {"TopLeft", {Alignment::start, Alignment::start}},
        {"TopCenter", {Alignment::middle, Alignment::start}},
        {"TopRight", {Alignment::end, Alignment::start}},
        {"BottomLeft", {Alignment::start, Alignment::end}},
        {"BottomCenter", {Alignment::middle, Alignment::end}},
        {"BottomRight", {Alignment::end, Alignment::end}},
    }};
    for (const auto& [name, corner] : positions) {
        if (name == popupPosition) {
            return corner;
        }
    }
    return std::nullopt;
}

}  // namespace quillmoor::linuxdesktop::kwin
