/*
 * Works out whether the desktop is dark or light from a portal value, a theme name or the text of
 * a GTK settings file. Each reader returns unknown when its source says nothing, and desktopScheme
 * takes the first known answer, the portal's before XSETTINGS and the GTK file.
 */
#include "platform/linux/theme/ColourScheme.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/TextForms.h"

namespace quillmoor::linuxdesktop {

namespace {
// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

ColourScheme schemeOfPortalValue(std::uint32_t value) {
    switch (value) {
        case 1:
            return ColourScheme::dark;
        case 2:
            return ColourScheme::light;
        default:
            return ColourScheme::unknown;
    }
}

ColourScheme schemeOfThemeName(std::string_view themeName) {
    const std::string name = lowered(trimmed(themeName));
    if (name.empty()) {
        return ColourScheme::unknown;
    }
    // Any name without "dark" counts as light: "Adwaita-dark" is dark, "Adwaita" is light.
    return name.find("dark") != std::string::npos ? ColourScheme::dark : ColourScheme::light;
}

ColourScheme schemeOfGtkSettings(std::string_view settingsIni) {
    bool inSettings = false;
    std::optional<bool> preferDark;
    ColourScheme theme = ColourScheme::unknown;
    std::size_t start = 0;
    while (start <= settingsIni.size()) {
        // Without a further line break, end is the text's size and start moves past it, which ends
        // the loop after the last line.
        const std::size_t end = std::min(settingsIni.find('\n', start), settingsIni.size());
        const std::string_view line = trimmed(settingsIni.substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            inSettings = line == "[Settings]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSettings || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value = lowered(trimmed(line.substr(equals + 1)));
        if (key == "gtk-application-prefer-dark-theme") {
            preferDark = value == "1" || value == "true";
        } else if (key == "gtk-theme-name") {
            theme = schemeOfThemeName(value);
        }
    }
    // Only a true preference decides. When it is false or absent the theme name does, so a value
    // of 0 with "Adwaita-dark" is still dark.
    if (preferDark.value_or(false)) {
        return ColourScheme::dark;
    }
    return theme;
}

ColourScheme desktopScheme(ColourScheme portal, ColourScheme xsettings, ColourScheme gtkSettings) {
    for (const ColourScheme said : {portal, xsettings, gtkSettings}) {
        if (said != ColourScheme::unknown) {
            return said;
        }
    }
    return ColourScheme::unknown;
}

}  // namespace quillmoor::linuxdesktop
