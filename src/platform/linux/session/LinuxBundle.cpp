/*
 * Answers with the info dictionary given at construction, even an empty one, and otherwise builds
 * one from the version macros on each call.
 */
#include "platform/linux/session/LinuxBundle.h"

namespace quillmoor::linuxdesktop {

std::optional<InfoDictionary> LinuxBundle::infoDictionary() {
    if (info_) {
        return info_;
    }
    return InfoDictionary{
        {"CFBundleShortVersionString", std::string(QUILLMOOR_VERSION_SHORT)},
        {"CFBundleVersion", std::string(QUILLMOOR_VERSION_BUILD)},
    };
}

}  // namespace quillmoor::linuxdesktop
