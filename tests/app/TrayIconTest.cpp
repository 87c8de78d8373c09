// The bell in the status area: drawn so that it stands out on the panels people use, light
// and dark, and named from the icon theme where Quillmoor is installed.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "AppFixture.h"
#include "app/Artwork.h"

namespace quillmoor {
namespace {

double luminance(QColor color) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The contrast ratio of two colours as the web's accessibility rules define it (1 to 21).
double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The share of the icon's square whose pixels stand out from the panel by at least 3:1, the
// least the rules ask of a graphic that carries meaning.
double standingOut(const QImage& drawn, QColor panel) {
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            count += contrast(drawn.pixelColor(x, y), panel) >= 3.0;
        }
    }
    return double(count) / (drawn.width() * drawn.height());
}

QImage onPanel(const QIcon& icon, int side, QColor panel) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(panel);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

using TrayIcon = testing::AppFixture;

TEST_F(TrayIcon, StandsOutOnLightAndDarkPanels) {
    makeShell();
    const QIcon icon = shell->statusItem().trayIcon().icon();
    ASSERT_FALSE(icon.isNull());
    // Debian's Xfce panel, dark and light; tint2's black; a white panel.
    const std::vector<QColor> panels = {QColor("#353535"), QColor("#f5f5f5"), QColor("#000000"),
                                        QColor("#ffffff")};
    QImage sheet(4 * 40, int(panels.size()) * 40, QImage::Format_RGB32);
    QPainter sheetPainter(&sheet);
    for (std::size_t row = 0; row < panels.size(); ++row) {
        int column = 0;
        for (const int side : {16, 22, 24, 32}) {
            SCOPED_TRACE(panels[row].name().toStdString() + " at " + std::to_string(side));
            const QImage drawn = onPanel(icon, side, panels[row]);
            EXPECT_GE(standingOut(drawn, panels[row]), 0.15);
            sheetPainter.fillRect(column * 40, int(row) * 40, 40, 40, panels[row]);
            sheetPainter.drawImage(column * 40 + (40 - side) / 2, int(row) * 40 + (40 - side) / 2,
                                   drawn);
            ++column;
        }
    }
    sheetPainter.end();
    testing::saveRendering(sheet.scaled(sheet.size() * 3), "tray-icon.png");
}

// A theme folder with the installed symbolic icon in it, as `cmake --install` lays it out.
class InstalledTheme {
  public:
    InstalledTheme() : oldPaths_(QIcon::themeSearchPaths()), oldTheme_(QIcon::themeName()) {
        const QString apps = dir_.filePath(QStringLiteral("hicolor/symbolic/apps"));
        QDir().mkpath(apps);
        QFile index(dir_.filePath(QStringLiteral("hicolor/index.theme")));
        if (index.open(QIODevice::WriteOnly)) {
            index.write(
                "[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                "[symbolic/apps]\nMinSize=8\nSize=16\nMaxSize=512\nType=Scalable\n");
        }
        QFile::copy(QStringLiteral(QUILLMOOR_SOURCE_DIR "/data/icons/hicolor/symbolic/apps/"
                                                        "app.vellacott.Quillmoor-symbolic.svg"),
                    apps + QStringLiteral("/app.vellacott.Quillmoor-symbolic.svg"));
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~InstalledTheme() {
        QIcon::setThemeSearchPaths(oldPaths_);
        QIcon::setThemeName(oldTheme_);
    }

  private:
    QTemporaryDir dir_;
    QStringList oldPaths_;
    QString oldTheme_;
};

TEST_F(TrayIcon, UsesTheThemesNameWhereQuillmoorIsInstalled) {
    {
        const InstalledTheme theme;
        // The name is what a panel that hosts status items looks up in its own theme.
        EXPECT_EQ(app::trayIcon().name(), QStringLiteral("app.vellacott.Quillmoor-symbolic"));
        EXPECT_GE(standingOut(onPanel(app::trayIcon(), 22, QColor("#353535")), QColor("#353535")),
                  0.15);
    }
    QIcon::setThemeSearchPaths({});
    const QIcon bundled = app::trayIcon();
    EXPECT_TRUE(bundled.name().isEmpty());
    EXPECT_FALSE(bundled.pixmap(22, 22).isNull());
}

}  // namespace
}  // namespace quillmoor
