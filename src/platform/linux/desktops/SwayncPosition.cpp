/*
 * Works out where swaync shows its banners and what it takes to move them, without touching the
 * bus or the disk except through the `exists` callback. A caller finds the config path from the
 * daemon's arguments and environment, passes that file's text to be read as a corner, then asks
 * for a plan from that corner to the wanted one. The two name tables serve both directions,
 * reading values from the file and writing them into changes, so the two cannot drift apart. The
 * functions keep no state and can be called in any order.
 */
#include "platform/linux/desktops/SwayncPosition.h"

#include <array>
#include <nlohmann/json.hpp>

namespace quillmoor::linuxdesktop::swaync {

namespace {
// Indexed by the numeric value of Alignment, so the order here must match the enumerators; the
// same holds for `rows`.
constexpr std::array<const char*, 3> columns = {"left", "center", "right"};
constexpr std::array<const char*, 3> rows = {"top", "", "bottom"};

const char* columnName(Alignment a) {
    return columns.at(static_cast<std::size_t>(a));
}
const char* rowName(Alignment a) {
    return rows.at(static_cast<std::size_t>(a));
}

// The alignment `names` gives `value` (a JSON string), or none.
std::optional<Alignment> alignmentOf(const nlohmann::json& value,
                                     const std::array<const char*, 3>& names) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A blank entry marks a place without a name and never matches, so text from the file
        // cannot select it.
        if (*names.at(i) != '\0' && text == names.at(i)) {
            return static_cast<Alignment>(i);
        }
    }
    return std::nullopt;
}
}  // namespace

ConfigChoice configFile(const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment,
                        const std::filesystem::path& configHome,
                        const std::function<bool(const std::filesystem::path&)>& exists) {
    // Starts at 1 to pass over the program's name. The first option that names a file wins, and
    // its path is returned without asking `exists`. A `-c` with nothing after it is ignored and
    // the search goes on.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "-c" || argument == "--config") && i + 1 < arguments.size()) {
            return {arguments[i + 1], ConfigChoice::Source::named};
        }
        if (argument.starts_with("--config=")) {
            return {argument.substr(std::string_view("--config=").size()),
                    ConfigChoice::Source::named};
        }
    }
    const auto value = [&environment](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? std::string() : found->second;
    };
    // As GLib finds them: relative folders do not count.
    std::filesystem::path home = value("XDG_CONFIG_HOME");
    // An unset variable reads as an empty path, which is not absolute either. With
    // XDG_CONFIG_HOME=conf and HOME=/home/u the folder becomes /home/u/.config.
    if (!home.is_absolute()) {
        const std::filesystem::path user = value("HOME");
        home = user.is_absolute() ? user / ".config" : configHome;
    }
    const std::filesystem::path users = home / "swaync" / "config.json";
    if (exists(users)) {
        return {users, ConfigChoice::Source::user};
    }
    std::string dirs = value("XDG_CONFIG_DIRS");
    if (dirs.empty()) {
        dirs = "/etc/xdg";
    }
    // A view into `dirs`, which must stay unchanged during the loop. For "/a:b:/c" it tries /a,
    // skips the relative b, then tries /c.
    std::string_view list = dirs;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::filesystem::path dir = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (dir.is_absolute() && exists(dir / "swaync" / "config.json")) {
            return {dir / "swaync" / "config.json", ConfigChoice::Source::system};
        }
    }
    return {users, ConfigChoice::Source::none};
}

StackCorner ownCorner(std::string_view configText) {
    StackCorner own{Alignment::end, Alignment::start};
    // swaync's own parser takes comments; a file it cannot read leaves its defaults.
    const nlohmann::json config =
        nlohmann::json::parse(configText, nullptr, /*allow_exceptions=*/false,
                              /*ignore_comments=*/true);
    if (!config.is_object()) {
        return own;
    }
    // Each axis falls back by itself: "left" with an unknown positionY gives top left.
    if (const auto x = config.find("positionX"); x != config.end()) {
        own.horizontal = alignmentOf(*x, columns).value_or(own.horizontal);
    }
    if (const auto y = config.find("positionY"); y != config.end()) {
        own.vertical = alignmentOf(*y, rows).value_or(own.vertical);
    }
    return own;
}

Plan planFor(StackCorner own, StackCorner where) {
    // Tested first, so the later branches deal only with top and bottom.
    if (where.vertical == Alignment::middle) {
        return {Plan::Kind::none, std::nullopt};
    }
    const bool column = where.horizontal != own.horizontal;
    const bool row = where.vertical != own.vertical;
    // From top right, bottom left differs on both axes and ends here, while top left needs just
    // positionX set to "left".
    if (column && row) {
        return {Plan::Kind::configOnly, std::nullopt};
    }
    if (column) {
        return {Plan::Kind::oneKey, ConfigValue{"positionX", columnName(where.horizontal)}};
    }
    if (row) {
        return {Plan::Kind::oneKey, ConfigValue{"positionY", rowName(where.vertical)}};
    }
    return {Plan::Kind::own, std::nullopt};
}

std::string configLines(StackCorner where) {
    return std::string("\"positionX\": \"") + columnName(where.horizontal) +
           "\", \"positionY\": \"" + rowName(where.vertical) + "\"";
}

}  // namespace quillmoor::linuxdesktop::swaync
