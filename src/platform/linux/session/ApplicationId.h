#pragma once

#include <string_view>

namespace quillmoor::linuxdesktop {

// The name the desktop knows Quillmoor by: its desktop entry is <applicationId>.desktop, its
// icons in the icon theme are <applicationId> (full colour) and <applicationId>-symbolic
// (for panels), and its AppStream component has this id.
inline constexpr std::string_view applicationId = "app.vellacott.Quillmoor";
inline constexpr std::string_view symbolicIconName = "app.vellacott.Quillmoor-symbolic";

}  // namespace quillmoor::linuxdesktop
