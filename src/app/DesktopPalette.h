#pragma once

#include <QObject>
#include <QPalette>
#include <optional>

#include "platform/linux/theme/ColourScheme.h"

namespace quillmoor::app {

// Gives the program's menus and windows the colours the desktop asks for, light or dark,
// where Qt's own theme has not: Qt 6.4 without a platform theme of the desktop's draws light
// whatever the desktop says, and its GTK theme takes GTK's colours at the start but keeps
// them when the desktop's theme changes. Where Qt's palette already agrees, or the desktop
// says nothing, Qt's palette is kept (KDE's and LXQt's themes give their own).
//
// The palette is set on each window of the program, those opened later too, rather than on
// the application: a window's own palette is taken away again exactly, where the
// application's once set keeps no trace of what the platform theme and the style gave. While
// it overrides Qt's palette, Qt's is looked at again whenever it changes; otherwise the
// desktop's next change of scheme is when it is looked at.
class DesktopPalette final : public QObject {
    Q_OBJECT
  public:
    DesktopPalette() = default;
    ~DesktopPalette() override;

    void follow(linuxdesktop::ColourScheme scheme);

    // Colours after GTK's Adwaita-dark, which the panels' own menus use.
    static QPalette darkPalette();
    // The style's own colours where they are light, else light ones after Adwaita's.
    static QPalette lightPalette();
    // Whether a palette draws light text on dark windows.
    static bool isDark(const QPalette& palette);

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void update();
    void apply(QWidget* window) const;

    linuxdesktop::ColourScheme scheme_ = linuxdesktop::ColourScheme::unknown;
    std::optional<QPalette> override_;    // what the windows are given, when Qt's differs
    std::optional<QPalette> qtToolTips_;  // Qt's tooltip colours, while overridden
};

}  // namespace quillmoor::app
