#pragma once

#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// A name of the engine's accessibility interface (a role, subrole or event: "AXStaticText",
// "AXWindowCreated") in the words a Linux user knows ("static text", "window shown"), for the
// debug log. Anything else comes back as it is.
std::string desktopWords(std::string_view name);

}  // namespace quillmoor::linuxdesktop
