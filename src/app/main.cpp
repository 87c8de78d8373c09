/*
 * Parses the command line once and turns the resulting action into an exit status. Help and
 * version are answered here on stdout and wrong usage on stderr; the tray application and the
 * remote commands run in functions of their own.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/RemoteCommand.h"
#include "app/TrayApplication.h"

// Without arguments the tray application; with one of its commands, a client of the
// Quillmoor that runs (see --help).
int main(int argc, char** argv) {
    using namespace quillmoor::app;
    // The program's name in argv[0] is left out, so a plain start parses an empty list.
    const Command command = parseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (command.action) {
        case Command::Action::runApplication:
            // QApplication keeps a reference to argc, so it is handed main's own variable, which
            // outlives the application.
            return runTrayApplication(argc, argv);
        case Command::Action::showHelp:
            std::fputs(usageText().c_str(), stdout);
            return exitSuccess;
        case Command::Action::showVersion:
            std::printf("quillmoor %s\n", QUILLMOOR_PACKAGE_VERSION);
            return exitSuccess;
        case Command::Action::unknownPlacement:
            std::fprintf(stderr,
                         "quillmoor: no placement is named \"%s\"; the placements are: %s\n",
                         command.detail.c_str(), placementNames().c_str());
            return exitUsage;
        case Command::Action::badUsage:
            std::fprintf(stderr, "quillmoor: %s\n\n%s", command.detail.c_str(),
                         usageText().c_str());
            return exitUsage;
        // An action without a case above ends up here, so a new one that is answered locally needs
        // its own case.
        default:
            return runRemoteCommand(command, argc, argv);
    }
}
