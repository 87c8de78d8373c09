#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QtGlobal>

namespace quillmoor::app {

// One of the maker's other apps, as the About window lists it. Names are distinct: a row is
// known by its app's name.
struct OtherApp {
    std::string name;
    std::string tagline;
    std::string urlString;
    std::string imageName;  // an image of the application bundle
};

const std::array<OtherApp, 5>& otherApps();

// The maker's sites: the two header links of the About window and the page of all apps.
struct MakerLink {
    std::string_view title;
    std::string_view urlString;
};
inline constexpr std::array<MakerLink, 2> headerLinks = {
    MakerLink{"vellacott.app", "https://vellacott.app/quillmoor"},
    MakerLink{"support.vellacott.app", "https://support.vellacott.app/quillmoor"},
};
inline constexpr MakerLink allAppsLink{QT_TRANSLATE_NOOP("About", "See all apps…"),
                                       "https://vellacott.app/apps"};

}  // namespace quillmoor::app
