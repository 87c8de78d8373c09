// The debug log's words for what happens to the daemon's windows, on Linux.
#include <gtest/gtest.h>

#include "platform/linux/atspi/DesktopWords.h"

namespace quillmoor::linuxdesktop {
namespace {

TEST(DesktopWords, TheInterfacesNamesInADesktopUsersWords) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"AXWindowCreated", "window shown"},
        {"AXUIElementDestroyed", "closed"},
        {"AXMoved", "moved"},
        {"AXChildrenChanged", "children changed"},
        {"AXNotificationCenterBanner", "banner"},
        {"AXWindow", "window"},
        {"AXStaticText", "static text"},
        {"AXUIElement", "ui element"},
        {"AXToggleButton", "toggle button"},
        // Not one of the interface's names: as it is.
        {"AX", "AX"},
        {"AXe", "AXe"},
        {"xfce4-notifyd", "xfce4-notifyd"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopWords(c.name), c.words) << c.name;
    }
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
