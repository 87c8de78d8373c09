#pragma once

#include "platform/ApplicationBundle.h"

namespace quillmoor::linuxdesktop {

// What the program knows about itself on Linux: no bundle identifier (so the system log's
// subsystem is "Quillmoor"), and the info dictionary it was given, else the build's version.
class LinuxBundle final : public ApplicationBundle {
  public:
    explicit LinuxBundle(std::optional<InfoDictionary> info = std::nullopt)
        : info_(std::move(info)) {}

    std::optional<std::string> bundleIdentifier() override { return std::nullopt; }
    std::optional<InfoDictionary> infoDictionary() override;

  private:
    std::optional<InfoDictionary> info_;
};

}  // namespace quillmoor::linuxdesktop
