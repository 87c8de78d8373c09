// The desktop's dark colours on the program's menu and windows, and their own back again.
#include <QApplication>
#include <QTest>

#include "AppFixture.h"
#include "app/AboutView.h"
#include "app/AppWindows.h"
#include "app/DesktopPalette.h"

namespace quillmoor {
namespace {

using app::DesktopPalette;
using linuxdesktop::ColourScheme;

class DesktopPaletteTest : public testing::AppFixture {
  protected:
    QWidget& openAbout() {
        shell->windows().openWindow(QString::fromLatin1(app::aboutWindowIdentifier));
        QWidget* about = shell->windows().aboutWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
        return *about;
    }
};

TEST_F(DesktopPaletteTest, DarkReachesTheMenuAndLaterWindowsAndLightGivesTheirOwnBack) {
    launchedShell();
    const QPalette menuBefore = menu().palette();
    DesktopPalette palette;

    palette.follow(ColourScheme::dark);
    EXPECT_TRUE(DesktopPalette::isDark(menu().palette()));
    QWidget& about = openAbout();  // opened while dark
    EXPECT_TRUE(DesktopPalette::isDark(about.palette()));
    menu().popup(QPoint(0, 0));
    testing::saveRendering(menu().grab().toImage(), "menu-dark.png");
    testing::saveRendering(about.grab().toImage(), "about-dark.png");
    menu().hide();

    palette.follow(ColourScheme::unknown);  // nothing said is not dark
    EXPECT_EQ(menu().palette(), menuBefore);
    EXPECT_FALSE(DesktopPalette::isDark(about.palette()));
    EXPECT_EQ(about.palette(), QApplication::palette(&about));
}

TEST_F(DesktopPaletteTest, AThemesColoursStayWhereTheyAgreeWithTheDesktop) {
    // Qt's GTK theme took GTK's dark colours at the start, and keeps them when the desktop
    // turns light.
    const QPalette before = QApplication::palette();
    QPalette themeDark = DesktopPalette::darkPalette();
    themeDark.setColor(QPalette::Window, QColor(0x20, 0x10, 0x10));
    QApplication::setPalette(themeDark);
    launchedShell();
    DesktopPalette palette;
    palette.follow(ColourScheme::dark);
    EXPECT_EQ(menu().palette().color(QPalette::Window), QColor(0x20, 0x10, 0x10));
    palette.follow(ColourScheme::light);
    EXPECT_FALSE(DesktopPalette::isDark(menu().palette()));
    palette.follow(ColourScheme::unknown);
    EXPECT_EQ(menu().palette().color(QPalette::Window), QColor(0x20, 0x10, 0x10));

    // Qt's theme catching up with the desktop is taken as it comes.
    palette.follow(ColourScheme::light);
    QApplication::setPalette(before);
    EXPECT_EQ(menu().palette(), QApplication::palette(&menu()));
}

}  // namespace
}  // namespace quillmoor
