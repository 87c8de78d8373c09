/*
 * Picks the host the program runs on, which is the Linux one.
 */
#include "app/DesktopHost.h"

#include "app/LinuxDesktopHost.h"

namespace quillmoor::app {

std::unique_ptr<DesktopHost> makeDesktopHost(const InfoDictionary& info) {
    return makeLinuxDesktopHost(info);
}

}  // namespace quillmoor::app
