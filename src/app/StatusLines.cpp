#include "app/StatusLines.h"

namespace quillmoor::app {

namespace {
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }
    return count;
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
        const std::string_view word = text.substr(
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
        if (lines.size() == maxLines) {
            lines.back() += " \u2026";
            return lines;
        }
        lines.emplace_back(word);
    }
    return lines;
}

}  // namespace quillmoor::app
