// Light or dark, as a real desktop says it: GTK's settings file of the user's, and Xfce's
// settings daemon publishing its theme on the X server, started, changed and gone while the
// program runs.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DesktopFixture.h"
#include "platform/linux/theme/DesktopColourScheme.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop::testing {
namespace {

// Missing parent directories are made first, and an existing file is replaced as a whole. The
// stream is a temporary, so the text is flushed and the file closed before this returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Xfce's settings daemon with the theme Xfce's Appearance settings would have set.
class XfceSettings {
  public:
    // The theme goes into the XML unescaped, so it must hold no quotes, ampersands or angle
    // brackets. The file is written before the start so that the daemon finds it there. Nothing
    // here waits for the daemon to be up: callers wait for the scheme to change.
    explicit XfceSettings(const std::string& theme) {
        writeFile(configHome() / "xfce4/xfconf/xfce-perchannel-xml/xsettings.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<channel name=\"xsettings\" version=\"1.0\">\n"
                  "  <property name=\"Net\" type=\"empty\">\n"
                  "    <property name=\"ThemeName\" type=\"string\" value=\"" +
                      theme + "\"/>\n  </property>\n</channel>\n");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Kept in the foreground, the daemon is the very process that process_ holds, so stop()
        // reaches it.
        process_.start(QStringLiteral("xfsettingsd"),
                       {QStringLiteral("--no-daemon"), QStringLiteral("--replace")});
    }
    ~XfceSettings() { stop(); }

    // Blocks until xfconf-query has exited, but the daemon publishes the theme on its own time, so
    // a caller still has to wait for the effect.
    static void setTheme(const std::string& theme) {
        QProcess::execute(QStringLiteral("xfconf-query"),
                          {QStringLiteral("-c"), QStringLiteral("xsettings"), QStringLiteral("-p"),
                           QStringLiteral("/Net/ThemeName"), QStringLiteral("-s"),
                           QString::fromStdString(theme)});
    }

    // May be called twice: the destructor's call after a test's own finds nothing running.
    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(5000);
        }
    }

  private:
    QProcess process_;
};

class DesktopColourSchemeTest : public ::testing::Test {
  protected:
    std::filesystem::path gtkSettings = configHome() / "gtk-3.0" / "settings.ini";
    // Declared before scheme, whose callback appends to it: it is built first and outlives scheme.
    std::vector<ColourScheme> told;
    DesktopColourScheme scheme{[this](ColourScheme now) { told.push_back(now); }};

    // Leaves no file to the next test, which may expect to start at unknown; removing one already
    // gone is no error.
    ~DesktopColourSchemeTest() override { std::filesystem::remove(gtkSettings); }

    bool becomes(ColourScheme wanted) {
        return waitUntil([&] { return scheme.scheme() == wanted; });
    }
};

TEST_F(DesktopColourSchemeTest, FollowsGtksSettingsFileAsItIsWrittenAndRemoved) {
    EXPECT_EQ(scheme.scheme(), ColourScheme::unknown);  // this desktop says nothing
    writeFile(gtkSettings, "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    EXPECT_TRUE(becomes(ColourScheme::dark));
    writeFile(gtkSettings, "[Settings]\ngtk-theme-name=Adwaita\n");
    EXPECT_TRUE(becomes(ColourScheme::light));
    std::filesystem::remove(gtkSettings);
    EXPECT_TRUE(becomes(ColourScheme::unknown));
    // The starting unknown is not told. A rewrite empties the file for a moment, and telling of
    // that would add an entry here.
    EXPECT_EQ(told, (std::vector{ColourScheme::dark, ColourScheme::light, ColourScheme::unknown}));
}

TEST_F(DesktopColourSchemeTest, FollowsXfcesSettingsDaemonThatStartsChangesAndGoes) {
    // With the file saying light, the dark that follows can come only from the daemon.
    writeFile(gtkSettings, "[Settings]\ngtk-theme-name=Adwaita\n");
    ASSERT_TRUE(becomes(ColourScheme::light));

    // Started after the program: its announcement is what tells.
    XfceSettings xfce("Adwaita-dark");
    EXPECT_TRUE(becomes(ColourScheme::dark)) << "the X settings come before GTK's file";
    XfceSettings::setTheme("Greybird");
    EXPECT_TRUE(becomes(ColourScheme::light));
    // Capitalised here, unlike Adwaita-dark: both spellings count as dark.
    XfceSettings::setTheme("Arc-Dark");
    EXPECT_TRUE(becomes(ColourScheme::dark));

    xfce.stop();  // gone: GTK's file says again
    EXPECT_TRUE(becomes(ColourScheme::light));
}

}  // namespace
}  // namespace quillmoor::linuxdesktop::testing
