#pragma once

#include "platform/UserFolders.h"

namespace quillmoor::linuxdesktop {

// The home folder, and the debug log at $XDG_STATE_HOME/Quillmoor.log (default
// ~/.local/state/Quillmoor.log). Handing out the log's path makes its folder (mode 0700) when
// it is missing, as the XDG rules ask, since the debug log itself never makes folders.
class XdgUserFolders final : public UserFolders {
  public:
    std::filesystem::path homeFolder() override;
    std::filesystem::path logFile() override;
};

}  // namespace quillmoor::linuxdesktop
