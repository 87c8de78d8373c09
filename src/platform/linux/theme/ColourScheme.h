#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmoor::linuxdesktop {

// Whether the desktop asks programs for light or dark colours.
enum class ColourScheme { unknown, light, dark };

// The desktop portal's org.freedesktop.appearance color-scheme: 1 asks for dark, 2 for light,
// 0 (and anything else) for nothing in particular.
ColourScheme schemeOfPortalValue(std::uint32_t value);

// A GTK theme's name: dark themes say so in their name ("Adwaita-dark", "Arc-Dark",
// "Yaru-dark", "Mint-Y-Dark-Aqua", GTK_THEME's "Adwaita:dark"); any other name is light.
// Unknown without a name.
ColourScheme schemeOfThemeName(std::string_view themeName);

// GTK 3's settings.ini of the user's (what lxappearance and the like write):
// gtk-application-prefer-dark-theme, else the theme's name in gtk-theme-name.
ColourScheme schemeOfGtkSettings(std::string_view settingsIni);

// What the desktop asks for, the first that says: the portal's colour scheme (GNOME, KDE and
// others with a portal), then the X settings manager's theme name (Xfce, MATE, Cinnamon),
// then GTK's settings file (a bare window manager with a panel).
ColourScheme desktopScheme(ColourScheme portal, ColourScheme xsettings, ColourScheme gtkSettings);

}  // namespace quillmoor::linuxdesktop
