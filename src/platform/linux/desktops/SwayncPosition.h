#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StackAlignment.h"

namespace quillmoor::linuxdesktop::swaync {

// swaync places its banners by `positionX` (left, center, right) and `positionY` (top,
// bottom) in its config.json; there is no middle row. Over its bus interface
// (org.erikreider.swaync.cc) `ChangeConfigValue` sets one key in memory, leaving the file
// alone, but each call starts again from the file: only one axis can differ from the file's
// at a time. `ReloadConfig` gives the file's placement back. Either applies from the next
// banner shown once none is on screen.

// The config file a swaync process reads, chosen when it starts and kept while it runs: the
// one `-c`/`--config` names among its `arguments`, else swaync's config.json in the first of
// its XDG config folders (by its `environment`; `configHome` where it names none) where it
// `exists`, else the user's, where it would be.
struct ConfigChoice {
    enum class Source {
        named,   // by the command line
        user,    // the user's config.json
        system,  // the system's, which the user does not change
        none,    // none at all: swaync's defaults; the path is the user's
    };
    std::filesystem::path path;
    Source source = Source::none;
};
ConfigChoice configFile(const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment,
                        const std::filesystem::path& configHome,
                        const std::function<bool(const std::filesystem::path&)>& exists);

// Where swaync shows banners by the config's text: top right where it sets none, sets one
// swaync does not know or is not JSON.
StackCorner ownCorner(std::string_view configText);

// A key of swaync's config and its value.
struct ConfigValue {
    std::string key;    // "positionX" or "positionY"
    std::string value;  // "left", "center", "right"; "top", "bottom"

    bool operator==(const ConfigValue&) const = default;
};

// How banners get to `where` from the file's `own` placement.
struct Plan {
    enum class Kind {
        own,         // the file's placement: nothing of Quillmoor's is needed
        oneKey,      // `change` set in memory
        configOnly,  // both axes differ: only the user's config can say it
        none,        // the middle row: swaync has no place there
    };
    Kind kind = Kind::own;
    std::optional<ConfigValue> change;
};
Plan planFor(StackCorner own, StackCorner where);

// The lines of config.json that put banners at `where` ("positionX": "left", ...).
std::string configLines(StackCorner where);

}  // namespace quillmoor::linuxdesktop::swaync
