#include "platform/linux/xdg/XdgUserFolders.h"

#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

std::filesystem::path XdgUserFolders::homeFolder() {
    return linuxdesktop::homeFolder();
}

std::filesystem::path XdgUserFolders::logFile() {
    const std::filesystem::path folder = stateHome();
    (void)makePrivateFolder(folder);  // a folder that cannot be made drops the log's records
    return folder / "Quillmoor.log";
}

}  // namespace quillmoor::linuxdesktop
