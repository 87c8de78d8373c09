#pragma once

#include <string>
#include <string_view>

#include "platform/StackAlignment.h"

namespace quillmoor::linuxdesktop::dunst {

// dunst places its banners by `origin` in the [global] section of dunstrc, read only when it
// starts. Quillmoor's placement is a drop-in file of its own in dunstrc.d, which dunst reads
// after the user's dunstrc (and only when the user has one).

// dunst's name of the origin at `corner` ("top-left", "center", "left-center").
std::string originName(StackCorner corner);
// The drop-in's text for banners at `corner`.
std::string dropIn(StackCorner corner);
// Where dunst shows banners on its own by the user's dunstrc: its [global] origin, top right
// when it sets none or one dunst does not know.
StackCorner ownCorner(std::string_view dunstrc);

}  // namespace quillmoor::linuxdesktop::dunst
