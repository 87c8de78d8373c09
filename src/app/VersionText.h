#pragma once

#include <optional>
#include <string>

#include "platform/ApplicationBundle.h"

namespace quillmoor::app {

inline constexpr std::string_view shortVersionKey = "CFBundleShortVersionString";
inline constexpr std::string_view buildVersionKey = "CFBundleVersion";

// "Version " + short version + " (" + build + ")". A missing dictionary, a missing key or a
// value that is not a string gives the defaults "1.0" and "1".
std::string versionText(const std::optional<InfoDictionary>& info);

// The info dictionary of this build, from the version strings it was configured with.
InfoDictionary buildInfoDictionary();

}  // namespace quillmoor::app
