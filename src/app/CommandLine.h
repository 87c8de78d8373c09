#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Placement.h"

namespace quillmoor::app {

// Exit statuses of the program.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;  // no Quillmoor runs, or it cannot start
inline constexpr int exitUsage = 2;    // the arguments make no sense

// What one start of the program is asked to do.
struct Command {
    enum class Action {
        runApplication,    // no arguments: the tray application
        showStatus,        // --status
        showPlacement,     // --placement
        setPlacement,      // --placement NAME
        quit,              // --quit
        showVersion,       // --version
        showHelp,          // --help, -h
        unknownPlacement,  // --placement with a name that is no placement's
        badUsage,          // anything else
    };

    Action action = Action::runApplication;
    // setPlacement: the placement.
    std::optional<Placement> placement;
    // unknownPlacement: the name given; badUsage: what is wrong, for the user.
    std::string detail;
};

// Reads the arguments after the program's name; one command per start, as
// "--placement NAME" or "--placement=NAME". Only reads its argument.
Command parseCommandLine(const std::vector<std::string_view>& arguments);

// The help text, ending in a line feed.
std::string usageText();

// "topLeft, topCenter, …, bottomRight".
std::string placementNames();

}  // namespace quillmoor::app
