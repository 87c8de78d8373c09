#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor::app {

// A status in lines of at most `width` characters for the menu, which draws each entry on
// one line (a long status would make it as wide as the text): broken at spaces; a word longer
// than the width stands whole on a line of its own, and one longer than twice the width is
// cut across lines. At most `maxLines`; when
// the text needs more, the last ends in "…". Characters are counted as UTF-8 code points.
std::vector<std::string> statusLines(std::string_view text, std::size_t width,
                                     std::size_t maxLines);

}  // namespace quillmoor::app
