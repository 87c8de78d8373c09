#include "platform/linux/xdg/IniFile.h"

#include <optional>
#include <vector>

#include "platform/TextForms.h"

namespace quillmoor::linuxdesktop {

namespace {
bool isGeneral(std::string_view group) {
    return group.empty() || group == "General";
}

// One line of the file: its text without the line break, and what it is.
struct Line {
    std::string_view text;
    bool inGeneral = false;
    std::optional<std::string_view> key;  // a key line's key
    std::size_t valueStart = 0;           // where the text after "=" starts
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::string_view group;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        Line line{text.substr(start, end - start), false, std::nullopt, 0};
        start = end + 1;
        const std::string_view content = trimmed(line.text);
        if (content.starts_with('[') && content.ends_with(']')) {
            group = content.substr(1, content.size() - 2);
        } else if (!content.empty() && content.front() != ';' && content.front() != '#') {
            const std::size_t equals = line.text.find('=');
            if (equals != std::string_view::npos) {
                line.key = trimmed(line.text.substr(0, equals));
                line.valueStart = equals + 1;
            }
        }
        line.inGeneral = isGeneral(group);
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

IniTexts generalTexts(std::string_view text) {
    IniTexts texts;
    for (const Line& line : linesOf(text)) {
        if (line.inGeneral && line.key) {
            texts.insert_or_assign(std::string(*line.key),
                                   std::string(trimmed(line.text.substr(line.valueStart))));
        }
    }
    return texts;
}

std::string withGeneralTexts(std::string_view text, const IniTexts& changes) {
    const std::vector<Line> lines = linesOf(text);
    // New lines end as the file's first line does, so that a file with Windows line ends
    // stays one.
    const std::string_view eol =
        !lines.empty() && lines.front().text.ends_with('\r') ? "\r\n" : "\n";
    std::optional<std::size_t> lastGeneralKey;
    std::optional<std::size_t> generalHeader;
    IniTexts added = changes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].inGeneral && lines[i].key) {
            lastGeneralKey = i;
            added.erase(std::string(*lines[i].key));
        } else if (lines[i].inGeneral && !generalHeader && trimmed(lines[i].text) == "[General]") {
            generalHeader = i;
        }
    }
    std::string newKeys;
    for (const auto& [key, value] : added) {
        newKeys += key + "=" + value;
        newKeys += eol;
    }
    // Ends the text so far with a line break: the last line of a file may have none.
    const auto endLine = [&eol](std::string& out) {
        if (!out.empty() && !out.ends_with('\n')) {
            out += eol;
        }
    };
    std::string out;
    const auto addNewKeysAfter = [&](std::size_t i) {
        if (!newKeys.empty() && i == lastGeneralKey.value_or(generalHeader.value_or(SIZE_MAX))) {
            endLine(out);
            out += newKeys;
            newKeys.clear();
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const auto change = line.inGeneral && line.key ? changes.find(*line.key) : changes.end();
        if (change != changes.end()) {
            out += line.text.substr(0, line.valueStart);
            out += change->second;
            if (line.text.ends_with('\r')) {
                out += '\r';  // a line of a file with Windows line ends keeps its end
            }
        } else {
            out += line.text;
        }
        if (i + 1 < lines.size() || text.ends_with('\n')) {
            out += '\n';
        }
        addNewKeysAfter(i);
    }
    if (!newKeys.empty()) {
        endLine(out);
        if (!out.empty()) {
            out += eol;
        }
        out += "[General]";
        out += eol;
        out += newKeys;
    }
    return out;
}

}  // namespace quillmoor::linuxdesktop
