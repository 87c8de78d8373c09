#pragma once

#include <optional>
#include <string>

namespace quillmoor::linuxdesktop {

// The address of the AT-SPI bus, when a connection to it succeeds: $AT_SPI_BUS_ADDRESS, else
// what org.a11y.Bus on the session bus answers (D-Bus starts the bus launcher on demand).
// Each bus call waits at most a second.
std::optional<std::string> reachableAccessibilityBus();

}  // namespace quillmoor::linuxdesktop
