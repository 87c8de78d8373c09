#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string_view>

namespace quillmoor::linuxdesktop {

// The atom of that name on the X server, made if it is not there yet; XCB_ATOM_NONE when the
// X server does not answer (its connection broke).
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name);

}  // namespace quillmoor::linuxdesktop
