// swaync's position read from its config, and what Quillmoor sets for each placement.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/linux/desktops/SwayncPosition.h"

namespace quillmoor::linuxdesktop::swaync {
namespace {

constexpr Alignment start = Alignment::start;
constexpr Alignment middle = Alignment::middle;
constexpr Alignment end = Alignment::end;

// The two keys fall back separately: with just "positionX": "center" the row stays at the top, and
// with just "positionY": "bottom" the column stays on the right. Comments are allowed in the JSON,
// while text that does not parse, or whose outermost value is not an object, gives top right.
TEST(SwayncPosition, TheConfigsPositionOrSwayncsDefault) {
    const StackCorner topRight{end, start};
    const struct {
        const char* config;
        StackCorner own;
    } cases[] = {
        {R"({"positionX": "left", "positionY": "bottom"})", {start, end}},
        {R"({"positionX": "center"})", {middle, start}},
        {"// mine\n{\n  /* where */ \"positionY\": \"bottom\"\n}", {end, end}},
        {"", topRight},
        {"{ not json", topRight},
        {R"(["positionX", "left"])", topRight},
        // No middle row, and values swaync does not know, leave its defaults.
        {R"({"positionX": "middle", "positionY": "center"})", topRight},
        {R"({"positionX": 1, "positionY": null})", topRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownCorner(c.config), c.own) << c.config;
    }
}

// The choice depends on the daemon's arguments, its environment, a fallback config folder and a
// question about which files exist, so these cases run without touching the disk.
TEST(SwayncPosition, TheConfigFileIsTheOneSwayncChoseAtItsStart) {
    using Source = ConfigChoice::Source;
    // Used when the environment names no folder. XDG_CONFIG_HOME replaces it, and HOME alone
    // replaces it with that home's .config, as the /home/bo case shows.
    const std::filesystem::path home = "/home/ann/.config";
    // A file named on the command line wins without being looked for: /tmp/s.json is not among the
    // present files. Next comes the user's file, then the system folders in their listed order, so
    // /opt/xdg beats /etc/xdg. When nothing is found the path is still the user's file, with the
    // source none. A "-c" with no value after it counts as not given.
    const struct {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::vector<std::string> present;
        const char* path;
        Source source;
    } cases[] = {
        {{"swaync"},
         {},
         {"/home/ann/.config/swaync/config.json", "/etc/xdg/swaync/config.json"},
         "/home/ann/.config/swaync/config.json",
         Source::user},
        {{"swaync"},
         {},
         {"/etc/xdg/swaync/config.json"},
         "/etc/xdg/swaync/config.json",
         Source::system},
        {{"swaync"}, {}, {}, "/home/ann/.config/swaync/config.json", Source::none},
        // The daemon's own environment, as GLib reads it: relative folders do not count.
        {{"swaync"},
         {{"XDG_CONFIG_HOME", "/srv/cfg"}, {"XDG_CONFIG_DIRS", "rel:/opt/xdg:/etc/xdg"}},
         {"rel/swaync/config.json", "/opt/xdg/swaync/config.json", "/etc/xdg/swaync/config.json"},
         "/opt/xdg/swaync/config.json",
         Source::system},
        {{"swaync"},
         {{"HOME", "/home/bo"}},
         {"/home/bo/.config/swaync/config.json"},
         "/home/bo/.config/swaync/config.json",
         Source::user},
        {{"swaync"},
         {{"XDG_CONFIG_HOME", "/srv/cfg"}},
         {"/srv/cfg/swaync/config.json"},
         "/srv/cfg/swaync/config.json",
         Source::user},
        // Named on the command line, whatever else is there.
        {{"/usr/bin/swaync", "-s", "x.css", "-c", "/tmp/s.json"},
         {},
         {"/etc/xdg/swaync/config.json"},
         "/tmp/s.json",
         Source::named},
        {{"swaync", "--config=/tmp/t.json"}, {}, {}, "/tmp/t.json", Source::named},
        {{"swaync", "-c"}, {}, {}, "/home/ann/.config/swaync/config.json", Source::none},
    };
    for (const auto& c : cases) {
        // Paths are compared as text, so configFile has to ask for exactly the spelling listed.
        // The relative "rel/swaync/config.json" is listed as present to show that it is passed
        // over even though it would be found.
        const auto exists = [&c](const std::filesystem::path& path) {
            return std::find(c.present.begin(), c.present.end(), path.string()) != c.present.end();
        };
        const ConfigChoice choice = configFile(c.arguments, c.environment, home, exists);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.source, c.source) << c.path;
    }
}

// The kind follows from how many keys differ between the user's own corner and the wanted one:
// none is own, one is oneKey, two is configOnly. From top right, top left changes just positionX,
// while bottom left changes both keys. A corner in the middle row is none, since swaync has no
// such row.
TEST(SwayncPosition, OneKeyAwayFromTheFileOrTheConfigItself) {
    using Kind = Plan::Kind;
    const StackCorner topRight{end, start};
    const struct {
        StackCorner own;
        StackCorner where;
        Kind kind;
        const char* key;
        const char* value;
    } cases[] = {
        {topRight, {end, start}, Kind::own, "", ""},
        {topRight, {start, start}, Kind::oneKey, "positionX", "left"},
        {topRight, {middle, start}, Kind::oneKey, "positionX", "center"},
        {topRight, {end, end}, Kind::oneKey, "positionY", "bottom"},
        {topRight, {start, end}, Kind::configOnly, "", ""},
        {topRight, {middle, end}, Kind::configOnly, "", ""},
        {topRight, {end, middle}, Kind::none, "", ""},
        {topRight, {middle, middle}, Kind::none, "", ""},
        {{start, end}, {start, start}, Kind::oneKey, "positionY", "top"},
        {{start, end}, {middle, end}, Kind::oneKey, "positionX", "center"},
    };
    for (const auto& c : cases) {
        const Plan plan = planFor(c.own, c.where);
        EXPECT_EQ(plan.kind, c.kind) << c.key << c.value;
        // A change comes with the kind oneKey and with no other, so the empty key and value in the
        // other rows are never compared.
        EXPECT_EQ(plan.change.has_value(), c.kind == Kind::oneKey);
        if (plan.change) {
            EXPECT_EQ(plan.change->key, c.key);
            EXPECT_EQ(plan.change->value, c.value);
        }
    }
    // Both keys are written out, whatever the user's own corner is, because these lines have to
    // hold by themselves in a config.
    EXPECT_EQ(configLines({middle, end}), R"("positionX": "center", "positionY": "bottom")");
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::swaync
