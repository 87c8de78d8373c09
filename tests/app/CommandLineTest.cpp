/*
 * Checks the command-line parser with a table in which each row pairs a list of arguments, without
 * the program's name, with the single command it has to yield. Action, placement and detail are
 * compared separately. A second test holds the help text and the list of placement names to what
 * the program accepts and returns. The functions are called directly, so no shell is started.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace quillmoor {
namespace {

using app::Command;
using app::parseCommandLine;
using Action = Command::Action;

TEST(CommandLine, ReadsOneCommandPerStart) {
    struct Row {
        const char* fault;
        std::vector<std::string_view> arguments;
        Command expected;
    };
    // Expected commands give action, placement and detail in that order. The first row's empty
    // braces are a default Command, which therefore has to mean starting the tray application.
    // Placement names match regardless of case, hyphens and underscores, so "bottom-right" gives
    // bottomRight, but the whole name is needed: "top-lef" is unknown and comes back as typed in
    // the detail. An option after "--placement" is not taken as a name, so "--quit" there counts
    // as a second command.
    const std::vector<Row> rows = {
        {"no arguments start the tray application", {}, {}},
        {"--status", {"--status"}, {Action::showStatus, {}, {}}},
        {"--placement alone asks", {"--placement"}, {Action::showPlacement, {}, {}}},
        {"--placement NAME sets",
         {"--placement", "bottomRight"},
         {Action::setPlacement, Placement::bottomRight, {}}},
        {"--placement=NAME sets",
         {"--placement=middleLeft"},
         {Action::setPlacement, Placement::middleLeft, {}}},
        {"names as people type them: hyphens",
         {"--placement", "bottom-right"},
         {Action::setPlacement, Placement::bottomRight, {}}},
        {"underscores", {"--placement=top_left"}, {Action::setPlacement, Placement::topLeft, {}}},
        {"any case", {"--placement", "TopLeft"}, {Action::setPlacement, Placement::topLeft, {}}},
        {"run together",
         {"--placement", "middleleft"},
         {Action::setPlacement, Placement::middleLeft, {}}},
        {"one word", {"--placement", "CENTER"}, {Action::setPlacement, Placement::center, {}}},
        {"only the words of a name",
         {"--placement", "top-lef"},
         {Action::unknownPlacement, {}, "top-lef"}},
        {"a name of no placement",
         {"--placement=centre"},
         {Action::unknownPlacement, {}, "centre"}},
        {"an empty name", {"--placement="}, {Action::unknownPlacement, {}, ""}},
        {"--quit", {"--quit"}, {Action::quit, {}, {}}},
        {"--version", {"--version"}, {Action::showVersion, {}, {}}},
        {"--help", {"--help"}, {Action::showHelp, {}, {}}},
        {"-h", {"-h"}, {Action::showHelp, {}, {}}},
        {"an unknown option",
         {"--frobnicate"},
         {Action::badUsage, {}, "unknown option --frobnicate"}},
        {"Qt's own options are not the program's",
         {"-platform", "offscreen"},
         {Action::badUsage, {}, "unknown option -platform"}},
        {"a bare word", {"status"}, {Action::badUsage, {}, "unexpected argument status"}},
        {"two commands",
         {"--status", "--quit"},
         {Action::badUsage, {}, "one command at a time (--quit is one too many)"}},
        {"an option is not a placement's name",
         {"--placement", "--quit"},
         {Action::badUsage, {}, "one command at a time (--quit is one too many)"}},
        {"a word after a name",
         {"--placement", "center", "now"},
         {Action::badUsage, {}, "one command at a time (now is one too many)"}},
        {"a lone dash is a word", {"-"}, {Action::badUsage, {}, "unexpected argument -"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const Command parsed = parseCommandLine(row.arguments);
        // These are EXPECT checks, so one wrong field hides neither the others nor the rows that
        // follow; the trace names the row.
        EXPECT_EQ(parsed.action, row.expected.action);
        EXPECT_EQ(parsed.placement, row.expected.placement);
        EXPECT_EQ(parsed.detail, row.expected.detail);
    }
}

TEST(CommandLine, HelpListsEveryPlacementAndTheExitStatuses) {
    const std::string usage = app::usageText();
    // Walks allPlacements rather than a list of its own, so a placement added there also has to
    // appear in the help.
    for (const Placement placement : allPlacements) {
        EXPECT_NE(usage.find(rawValue(placement)), std::string::npos) << rawValue(placement);
    }
    // The pieces are looked for one by one, which leaves the wording and layout around them free
    // to change.
    for (const char* part : {"--status", "--placement NAME", "--quit", "--version", "--help",
                             "Exit status: 0", "1 no Quillmoor runs", "2 bad usage"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    // The whole string is compared, so the order, the spelling and the separators of the names are
    // fixed here.
    EXPECT_EQ(app::placementNames(),
              "topLeft, topCenter, topRight, middleLeft, center, middleRight, bottomLeft, "
              "bottomCenter, bottomRight");
}

}  // namespace
}  // namespace quillmoor
