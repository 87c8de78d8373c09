/*
 * Answers version queries with an info dictionary of two entries, both taken from strings fixed at
 * build time.
 */
#include "platform/linux/LinuxBundle.h"

namespace quillmoor::linuxdesktop {

std::optional<InfoDictionary> LinuxBundle::infoDictionary() {
    return InfoDictionary{
        {"CFBundleShortVersionString", std::string(QUILLMOOR_VERSION_SHORT)},
        {"CFBundleVersion", std::string(QUILLMOOR_VERSION_BUILD)},
    };
}

}  // namespace quillmoor::linuxdesktop
