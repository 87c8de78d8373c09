#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StackAlignment.h"

namespace quillmoor::linuxdesktop {

// mako places banners by its `anchor` option, and switches option sets with modes: Quillmoor
// places mako's banners by switching on one of nine modes of its own ("quillmoor-top-left"
// ... "quillmoor-bottom-right"), each a section of the user's config setting the anchor.
// Quillmoor never writes that file: the user adds the sections once (makoModesSnippet).
namespace mako {

// mako's name of the anchor at `corner` ("top-left", "center", "bottom-center").
std::string anchorName(StackCorner corner);
// The name of Quillmoor's mode for `corner` ("quillmoor-top-left").
std::string modeName(StackCorner corner);
// Whether `mode` is one of Quillmoor's.
bool isQuillmoorMode(std::string_view mode);

// What a config file says, as far as Quillmoor's modes go.
struct ConfigReading {
    // The corners whose mode section is missing or anchors elsewhere.
    std::vector<StackCorner> missing;
    // The anchor outside every section: where mako shows banners on its own (top right when
    // the file sets none).
    StackCorner ownCorner{Alignment::end, Alignment::start};
};
// Reads mako's config format: `key=value` lines, `[criteria]` sections, `#` comments.
ConfigReading readConfig(std::string_view text);

// The lines to add to the config, with a comment saying what they are for.
std::string modesSnippet();

// The modes to set for banners at `where` (none: mako's own place) when `current` are on:
// the user's own modes kept in their order, Quillmoor's dropped, its one for `where` last so
// that its anchor wins.
std::vector<std::string> modesFor(const std::vector<std::string>& current,
                                  std::optional<StackCorner> where);

}  // namespace mako
}  // namespace quillmoor::linuxdesktop
