#pragma once

#include <filesystem>
#include <memory>

#include "app/DesktopHost.h"

namespace quillmoor::app {

// A host on the simulated desktop whose time runs on the Qt event loop, so the whole program
// runs for real: the menu, the About window and the engine against an empty simulated
// notification centre. Its home folder (settings are kept in memory only; the debug log
// file is written there) is `home`. Posted notifications are written to the program's
// standard error.
std::unique_ptr<DesktopHost> makeSimulatedDesktopHost(const std::filesystem::path& home,
                                                      const InfoDictionary& info);

}  // namespace quillmoor::app
