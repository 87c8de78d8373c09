#include "app/DisplayLoss.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>

#include "app/CommandLine.h"

namespace quillmoor::app {

namespace {
constexpr std::string_view brokenConnection = "The X11 connection broke";

QtMessageHandler previousHandler = nullptr;
DisplayLoss::LastWords lastWords;

void catchBrokenDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* display = std::getenv("DISPLAY");
    const auto reason =
        type == QtWarningMsg && lastWords
            ? DisplayLoss::reasonOf(message.toStdString(), display != nullptr ? display : "")
            : std::nullopt;
    if (!reason) {
        if (previousHandler != nullptr) {
            previousHandler(type, context, message);
        }
        return;
    }
    // Qt ends the process right after this line; ending it here, after the last words, keeps
    // anything from running on without the display.
    const auto words = std::move(lastWords);
    lastWords = nullptr;
    words(*reason);
    std::exit(exitFailure);
}
}  // namespace

DisplayLoss::DisplayLoss(LastWords words) {
    lastWords = std::move(words);
    previousHandler = qInstallMessageHandler(catchBrokenDisplay);
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    lastWords = nullptr;
}

std::optional<std::string> DisplayLoss::reasonOf(std::string_view qtMessage,
                                                 std::string_view display) {
    if (!qtMessage.starts_with(brokenConnection)) {
        return std::nullopt;
    }
    // "The X11 connection broke (error N). ...": the error is xcb's reason, kept for whoever
    // reads the journal.
    std::string detail;
    if (const auto open = qtMessage.find('('); open != std::string_view::npos) {
        if (const auto close = qtMessage.find(')', open); close != std::string_view::npos) {
            detail = " (" + std::string(qtMessage.substr(open + 1, close - open - 1)) + ")";
        }
    }
    const std::string which =
        display.empty() ? "the X server" : "the X server of display " + std::string(display);
    return "lost " + which + ": its connection broke" + detail +
           "; Quillmoor saves its settings and quits";
}

}  // namespace quillmoor::app
