/*
 * Looks a name up in a fixed table of events, then splits what is not there at its capitals. The
 * table must come first: "AXCreated" has the form of a role too and would otherwise come out as
 * "created".
 */
#include "platform/linux/atspi/DesktopWords.h"

#include <array>
#include <cctype>
#include <utility>

namespace quillmoor::linuxdesktop {

namespace {
bool isUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
bool isLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

std::string desktopWords(std::string_view name) {
    // What happened to a window, as the daemon's windows come and go.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> events = {{
        {"AXWindowCreated", "window shown"},
        {"AXCreated", "element shown"},
        {"AXUIElementDestroyed", "closed"},
        {"AXChildrenChanged", "children changed"},
        {"AXMoved", "moved"},
        {"AXNotificationCenterBanner", "banner"},
        {"AXNotificationCenterAlert", "alert"},
    }};
    for (const auto& [ax, words] : events) {
        if (name == ax) {
            return std::string(words);
        }
    }
    // The size test keeps name[2] in range: "AX" alone comes back unchanged, as does "AXfoo".
    if (name.size() < 3 || !name.starts_with("AX") || !isUpper(name[2])) {
        return std::string(name);
    }
    // "AXStaticText" -> "static text", "AXUIElement" -> "ui element".
    const std::string_view rest = name.substr(2);
    std::string words;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        const bool wordStarts =
            i > 0 && isUpper(c) &&
            (isLower(rest[i - 1]) || (i + 1 < rest.size() && isLower(rest[i + 1])));
        if (wordStarts) {
            words += ' ';
        }
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return words;
}

}  // namespace quillmoor::linuxdesktop
