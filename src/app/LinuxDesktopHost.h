#pragma once

#include <memory>

#include "app/DesktopHost.h"

namespace quillmoor::app {

// The real desktop of an X11 session (platform/linux): the notification daemon seen through
// AT-SPI, the session and system buses, Qt's screens, the settings file, the XDG autostart
// entry and the journal.
std::unique_ptr<DesktopHost> makeLinuxDesktopHost(const InfoDictionary& info);

}  // namespace quillmoor::app
