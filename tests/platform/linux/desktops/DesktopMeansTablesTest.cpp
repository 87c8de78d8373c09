// What each desktop's own means can give, and what GNOME Shell says of Quillmoor's extension.
#include <gtest/gtest.h>

#include <QVariantMap>
#include <string>

#include "platform/linux/desktops/GnomeShellPlacement.h"
#include "platform/linux/desktops/MeansReach.h"

namespace quillmoor::linuxdesktop {
namespace {

constexpr Alignment start = Alignment::start;
constexpr Alignment middle = Alignment::middle;
constexpr Alignment end = Alignment::end;

// The nine placements as a row of three rows, top to bottom, each left to right: "e" exact,
// "n" nearest, "-" none.
std::string reachesOf(DesktopMeansKind means) {
    std::string row;
    for (const Alignment vertical : {start, middle, end}) {
        for (const Alignment horizontal : {start, middle, end}) {
            switch (reachOf(means, StackCorner{horizontal, vertical})) {
                case PlacementReach::exact:
                    row += 'e';
                    break;
                case PlacementReach::nearest:
                    row += 'n';
                    break;
                case PlacementReach::none:
                    row += '-';
                    break;
            }
        }
        row += vertical == end ? "" : " ";
    }
    return row;
}

TEST(DesktopMeansReach, EachMeansGivesThePlacementsItHas) {
    const struct {
        DesktopMeansKind means;
        const char* reaches;
    } cases[] = {
        {DesktopMeansKind::gnomeShellExtension, "eee eee eee"},
        {DesktopMeansKind::kwinScript, "eee eee eee"},
        {DesktopMeansKind::makoModes, "eee eee eee"},
        {DesktopMeansKind::dunstOrigin, "eee eee eee"},
        {DesktopMeansKind::swayncPosition, "eee --- eee"},
        {DesktopMeansKind::xfconfLocation, "e-e --- e-e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reachesOf(c.means), c.reaches) << static_cast<int>(c.means);
    }
}

TEST(GnomeShellExtensionState, FromWhatTheShellAnswers) {
    using State = GnomeShellPlacement::ExtensionState;
    const struct {
        QVariantMap info;
        State state;
    } cases[] = {
        {{}, State::unknown},  // the shell does not know it
        {{{QStringLiteral("state"), 1.0}}, State::on},
        {{{QStringLiteral("state"), 2.0}}, State::off},
        {{{QStringLiteral("state"), 6.0}}, State::off},  // read, never switched on
        {{{QStringLiteral("state"), 3.0}}, State::failed},
        {{{QStringLiteral("state"), 4.0}}, State::failed},  // out of date
        {{{QStringLiteral("state"), 99.0}}, State::unknown},
        {{{QStringLiteral("state"), QStringLiteral("enabled")}}, State::failed},
        {{{QStringLiteral("name"), QStringLiteral("Quillmoor")}}, State::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extensionStateFrom(c.info), c.state) << c.info.keys().join(',').toStdString();
    }
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
