// A long status in the menu's lines.
#include <gtest/gtest.h>

#include "app/StatusLines.h"

namespace quillmoor::app {
namespace {

using Lines = std::vector<std::string>;

TEST(StatusLines, BrokenAtSpacesWithinTheWidthAndCutWithAnEllipsisPastTheLastLine) {
    const struct {
        const char* text;
        std::size_t maxLines;
        Lines lines;
    } cases[] = {
        {"Watching xfce4-notifyd", 4, {"Watching xfce4-notifyd"}},
        {"", 4, {}},
        {"Add Quillmoor's modes to mako's config to place its banners, then run makoctl reload",
         4,
         {"Add Quillmoor's modes to mako's config", "to place its banners, then run makoctl",
          "reload"}},
        // A word longer than a line stands whole on its own.
        {"copy /etc/xdg/swaync/config.json-and-more there",
         4,
         {"copy", "/etc/xdg/swaync/config.json-and-more", "there"}},
        // Counted in characters, not bytes: "…" is one.
        {"Asking GNOME Shell about Quillmoor's Shell extension\u2026",
         4,
         {"Asking GNOME Shell about Quillmoor's", "Shell extension\u2026"}},
        {"one two three four five six seven eight nine ten eleven twelve thirteen",
         2,
         {"one two three four five six seven eight", "nine ten eleven twelve thirteen"}},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
         "fifteen sixteen",
         2,
         {"one two three four five six seven eight",
          "nine ten eleven twelve thirteen fourteen \u2026"}},
        {"  spaces   between  ", 4, {"spaces between"}},
        // A word of more than twice the width (a runaway name) is cut across lines, at
        // characters, never within one; a path of less stands whole.
        {"Watching "
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa "
         "now",
         4,
         {"Watching", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
          "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aa now"}},
        {"copy /tmp/quillmoor-session.MvDTqq/home/.config/swaync/config.json there",
         4,
         {"copy", "/tmp/quillmoor-session.MvDTqq/home/.config/swaync/config.json", "there"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusLines(c.text, 40, c.maxLines), c.lines) << c.text;
    }
    const Lines huge = statusLines("Watching " + std::string(5000, 'x'), 40, 6);
    ASSERT_EQ(huge.size(), 6u);
    EXPECT_EQ(huge.back(), std::string(40, 'x') + " \u2026");
    std::string accents;
    for (int i = 0; i < 90; ++i) {
        accents += "\u00e9";
    }
    const Lines cut = statusLines(accents, 40, 4);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[0], accents.substr(0, 80));  // 40 characters of two bytes
    EXPECT_EQ(cut[2], accents.substr(160));
}

}  // namespace
}  // namespace quillmoor::app
