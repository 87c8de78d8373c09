#pragma once

#include "platform/ApplicationBundle.h"

namespace quillmoor::linuxdesktop {

// What the program knows about itself on Linux: no bundle identifier (so the system log's
// subsystem is "Quillmoor"), and the version from the build.
class LinuxBundle final : public ApplicationBundle {
  public:
    std::optional<std::string> bundleIdentifier() override { return std::nullopt; }
    std::optional<InfoDictionary> infoDictionary() override;
};

}  // namespace quillmoor::linuxdesktop
