#pragma once

#include <filesystem>

namespace quillmoor::linuxdesktop {

// The XDG base folders of the current user: the variable when it holds an absolute path,
// otherwise the default under the home folder ($HOME, else the password database).
std::filesystem::path homeFolder();
std::filesystem::path configHome();  // $XDG_CONFIG_HOME, default ~/.config
std::filesystem::path stateHome();   // $XDG_STATE_HOME, default ~/.local/state

// Makes `folder` and any missing parent with mode 0700, as the XDG rules ask for folders
// made on the user's behalf. False when it is not a folder afterwards.
bool makePrivateFolder(const std::filesystem::path& folder);

}  // namespace quillmoor::linuxdesktop
