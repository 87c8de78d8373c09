#pragma once

#include <atspi/atspi.h>

#include <string>

namespace quillmoor::linuxdesktop {

// The role of an AT-SPI element named as the engine's accessibility interface names roles:
// the common ones by their platform names ("AXButton", "AXStaticText", "AXGroup", ...), the
// rest as "AX" followed by the AT-SPI role name in upper camel case ("AXToggleButton").
std::string platformRoleName(AtspiRole role);

}  // namespace quillmoor::linuxdesktop
