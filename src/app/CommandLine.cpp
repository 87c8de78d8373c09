/*
 * Turns the program's arguments into a single Command and builds the texts that name the
 * placements. parseCommandLine decides by the first argument, lets the placement option take one
 * more, and refuses whatever is left over. Bad input comes back as a Command with a detail text
 * for the caller to show; nothing is printed here. The names matched, listed and laid out in the
 * help's grid are all taken from allPlacements.
 */
#include "app/CommandLine.h"

namespace quillmoor::app {

namespace {
using Action = Command::Action;

constexpr std::string_view placementOption = "--placement";

Command bad(std::string detail) {
    return Command{Action::badUsage, std::nullopt, std::move(detail)};
}

// The placement a name typed by a person means: its stored name whatever the case, with or
// without hyphens, underscores or spaces between the words ("top-left", "TopLeft").
std::optional<Placement> placementFromTyped(std::string_view name) {
    // Folds ASCII letters by hand, so the result does not depend on the locale; other bytes pass
    // unchanged. The stored names have capitals, so both sides are folded: "Top_Left" and
    // "topLeft" both become "topleft".
    const auto folded = [](std::string_view text) {
        std::string result;
        for (const char c : text) {
            if (c != '-' && c != '_' && c != ' ') {
                result += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
        }
        return result;
    };
    const std::string typed = folded(name);
    for (const Placement placement : allPlacements) {
        if (folded(rawValue(placement)) == typed) {
            return placement;
        }
    }
    return std::nullopt;
}

Command placementCommand(std::string_view name) {
    if (const auto placement = placementFromTyped(name)) {
        return Command{Action::setPlacement, placement, {}};
    }
    return Command{Action::unknownPlacement, std::nullopt, std::string(name)};
}

// The command of a lone option, or none when it is no option of the program.
std::optional<Action> optionAction(std::string_view option) {
    if (option == "--status") {
        return Action::showStatus;
    }
    if (option == placementOption) {
        return Action::showPlacement;
    }
    if (option == "--quit") {
        return Action::quit;
    }
    if (option == "--version") {
        return Action::showVersion;
    }
    if (option == "--help" || option == "-h") {
        return Action::showHelp;
    }
    return std::nullopt;
}

bool looksLikeOption(std::string_view argument) {
    // A lone "-" does not count as an option, so after --placement it is taken for a name and
    // refused as an unknown placement.
    return argument.size() > 1 && argument.front() == '-';
}
}  // namespace

Command parseCommandLine(const std::vector<std::string_view>& arguments) {
    if (arguments.empty()) {
        return Command{};
    }
    const std::string_view first = arguments.front();
    std::size_t used = 1;
    Command command;
    // Tested apart from optionAction, which matches whole arguments only. The cut drops the option
    // and its "=": "--placement=topLeft" leaves "topLeft".
    if (first.starts_with(std::string(placementOption) + "=")) {
        command = placementCommand(first.substr(placementOption.size() + 1));
    } else if (const auto action = optionAction(first)) {
        command = Command{*action, std::nullopt, {}};
        // The next argument is the name unless it looks like an option. "--placement --quit"
        // therefore leaves `used` at 1, and --quit is refused below as one too many.
        if (*action == Action::showPlacement && arguments.size() > 1 &&
            !looksLikeOption(arguments[1])) {
            command = placementCommand(arguments[1]);
            used = 2;
        }
    } else if (looksLikeOption(first)) {
        return bad("unknown option " + std::string(first));
    } else {
        return bad("unexpected argument " + std::string(first));
    }
    // `used` counts the arguments taken so far, so it is also the index of the first one left
    // over. This refusal replaces an unknownPlacement found above.
    if (arguments.size() > used) {
        return bad("one command at a time (" + std::string(arguments[used]) + " is one too many)");
    }
    return command;
}

std::string placementNames() {
    std::string names;
    for (const Placement placement : allPlacements) {
        if (!names.empty()) {
            names += ", ";
        }
        names += rawValue(placement);
    }
    return names;
}

std::string usageText() {
    // The placements as the grid they make on the screen.
    std::string grid;
    // Three names make a row, so the grid matches the screen only while allPlacements runs row by
    // row from the top left.
    for (std::size_t i = 0; i < allPlacements.size(); ++i) {
        std::string name(rawValue(allPlacements[i]));
        if (i % 3 == 0) {
            grid += "                        ";
        }
        if (i % 3 == 2) {
            grid += name + "\n";
        } else {
            // Pads the first two columns to 14 characters: "topLeft" gets 7 spaces. A name may not
            // be longer than 14, because the unsigned difference would wrap to a huge count.
            grid += name + std::string(14 - name.size(), ' ');
        }
    }
    return "Usage: quillmoor [COMMAND]\n"
           "\n"
           "Without a command, starts Quillmoor in the desktop's status area. A session has one\n"
           "Quillmoor: starting it again shows the one that runs.\n"
           "\n"
           "Commands for the Quillmoor that runs:\n"
           "  --status            print its status line\n"
           "  --placement         print where banners go\n"
           "  --placement NAME    set where banners go; NAME is one of\n" +
           grid +
           "                      (or as typed: top-left, top_left and TopLeft are topLeft)\n" +
           "  --quit              quit it; banners go back where the daemon put them\n"
           "\n"
           "  --version           print the version\n"
           "  --help              print this help\n"
           "\n"
           "Exit status: 0 done, 1 no Quillmoor runs or it cannot start, 2 bad usage.\n";
}

}  // namespace quillmoor::app
