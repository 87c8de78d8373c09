#include "app/StatusLines.h"

#include <algorithm>

namespace quillmoor::app {

namespace {
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }
    return count;
}

// How many bytes of `text` its first `count` code points take.
std::size_t prefixOf(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0U) != 0x80U && seen++ == count) {
            break;
        }
    }
    return end;
}
}  // namespace

std::vector<std::string> statusLines(std::string_view text, std::size_t width,
                                     std::size_t maxLines) {
    std::vector<std::string> lines;
    if (maxLines == 0) {
        return lines;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = text.find(' ', start);
        std::string_view word = text.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        start = space == std::string_view::npos ? text.size() : space + 1;
        if (word.empty()) {
            continue;
        }
        if (!lines.empty() && characters(lines.back()) + 1 + characters(word) <= width) {
            lines.back() += ' ';
            lines.back() += word;
            continue;
        }
        // A word longer than a line (a path) stands whole on a line of its own, where it is
        // easier to read and copy; one of more than two lines' width (a runaway name) is cut
        // across lines, so that the menu stays as wide as two lines at the most.
        if (characters(word) <= 2 * width) {
            if (lines.size() == maxLines) {
                lines.back() += " \u2026";
                return lines;
            }
            lines.emplace_back(word);
            continue;
        }
        while (!word.empty()) {
            if (lines.size() == maxLines) {
                lines.back() += " \u2026";
                return lines;
            }
            const std::size_t cut = prefixOf(word, std::max<std::size_t>(width, 1));
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
    }
    return lines;
}

}  // namespace quillmoor::app
