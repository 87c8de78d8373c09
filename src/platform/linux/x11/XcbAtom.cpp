/*
 * Looks up an atom in one blocking round trip, sending the request and waiting for its reply.
 */
#include "platform/linux/x11/XcbAtom.h"

#include <cstdlib>

namespace quillmoor::linuxdesktop {

std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const std::uint32_t atom = reply != nullptr ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    // The caller owns the reply, so its atom is copied out first; freeing null does nothing.
    std::free(reply);
    return atom;
}

}  // namespace quillmoor::linuxdesktop
