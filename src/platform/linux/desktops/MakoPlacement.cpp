/*
 * Keeps one of Quillmoor's modes switched on in the running mako, in step with the corner last
 * asked for. place() records the wish and sendModes() carries it out with two asynchronous calls,
 * ListModes and then SetModes; restoreNow() goes the same way with calls it waits for. The config
 * decides whether the modes can be used, and a change in what it says starts a timer that sends
 * them again. wanted_ holds the wish and placing_ whether one was handed over, and comparing the
 * two is how needless calls are skipped.
 */
#include "platform/linux/desktops/MakoPlacement.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "platform/linux/desktops/BusCalls.h"
#include "platform/linux/desktops/MakoModes.h"
#include "platform/linux/desktops/MeansReach.h"
#include "platform/linux/session/Translation.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
QDBusMessage makoCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/fr/emersion/Mako"),
        QStringLiteral("fr.emersion.Mako"), QString::fromLatin1(method));
}
// The modes to set for banners at `where` when `current` are on; none when they are on.
std::optional<QStringList> changedModes(const QStringList& current,
                                        std::optional<StackCorner> where) {
    // Both lists are compared as std::string vectors, so the order counts as well as the names.
    // With {"quillmoor-top-left", "work"} on and the top left wanted, the answer is {"work",
    // "quillmoor-top-left"} and it is sent, although the names are the same.
    std::vector<std::string> now;
    for (const QString& mode : current) {
        now.push_back(mode.toStdString());
    }
    const std::vector<std::string> modes = mako::modesFor(now, where);
    if (modes == now) {
        return std::nullopt;
    }
    QStringList list;
    for (const std::string& mode : modes) {
        list << QString::fromStdString(mode);
    }
    return list;
}
}  // namespace

MakoPlacement::MakoPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                             QObject* parent)
    : QObject(parent),
      changed_(changed),
      diagnostics_(diagnostics),
      watch_([this] { readConfig(true); }),
      config_(configPath()) {
    afterEdit_.setSingleShot(true);
    afterEdit_.setInterval(afterEditMs);
    connect(&afterEdit_, &QTimer::timeout, this, [this] { sendModes(); });
    // This first reading only sets the starting values: with false it neither starts the timer nor
    // tells the observers.
    readConfig(false);
}

std::filesystem::path MakoPlacement::configPath() {
    const std::filesystem::path xdg = configHome() / "mako" / "config";
    const std::filesystem::path old = homeFolder() / ".mako" / "config";
    std::error_code error;
    // The error_code overloads do not throw: a path that cannot be examined counts as not there.
    if (!std::filesystem::exists(xdg, error) && std::filesystem::exists(old, error)) {
        return old;
    }
    return xdg;
}

std::filesystem::path MakoPlacement::snippetPath() {
    return stateHome() / "Quillmoor" / "mako-modes.conf";
}

void MakoPlacement::readConfig(bool tell) {
    watch_.follow(config_);
    const BoundedRead read = readBoundedFile(config_, daemonConfigLimit, "mako config");
    // Told once, not at every write to it: a config that is a link to /dev/null "changes"
    // whenever anything writes there.
    const std::string refusal =
        read.outcome == BoundedRead::Outcome::refused ? read.refusal : std::string();
    if (!refusal.empty() && refusal != refusal_) {
        report(diagnostics_, LogLevel::error, "mako's config " + config_.string() + ": " + refusal);
    }
    refusal_ = refusal;
    // An empty text is a valid reading: all nine modes missing and mako's own corner at the top
    // right.
    const mako::ConfigReading reading = mako::readConfig(read.text);
    const bool hasModes = reading.missing.empty();
    // An edit that changes neither answer, a colour for instance, ends here: no modes are sent and
    // no observer is told.
    if (hasModes == hasModes_ && reading.ownCorner == own_) {
        return;
    }
    hasModes_ = hasModes;
    own_ = reading.ownCorner;
    if (tell) {
        // Not at once: the user reloads mako after saving its config, and mako 1.7 has been
        // seen to crash on a call that came in the middle of its reload.
        afterEdit_.start();
        changed_.post();
    }
}

void MakoPlacement::setDaemon(ProcessId pid) {
    if (daemon_ && *daemon_ != pid) {
        // A new mako: the placement is handed over again at the next place().
        placing_ = false;
        // With the wish cleared as well, a timer still running from an edit finds nothing to send
        // to the new mako until place() is called again.
        wanted_.reset();
    }
    daemon_ = pid;
}

std::string MakoPlacement::status() {
    if (hasModes_) {
        return translated("Status", "Placing mako's banners with its modes");
    }
    return translated("Status",
                      "Add Quillmoor's modes to mako's config to place its banners, "
                      "then run makoctl reload");
}

std::string MakoPlacement::unreachableText(StackCorner) {
    return translated("Status", "mako cannot place banners there");
}

StackCorner MakoPlacement::ownCorner() {
    return own_;
}

// mako has an anchor for each of the nine places, so this is exact even while the config lacks the
// modes; status() and offer() are what tell the user about that.
PlacementReach MakoPlacement::reach(StackCorner where) {
    return reachOf(DesktopMeansKind::makoModes, where);
}

void MakoPlacement::place(std::optional<StackCorner> where) {
    // The same wish alone is not enough to skip. If the top left was wanted while the config had
    // no modes, sendModes() returned with placing_ false, and the same call must get through once
    // the modes are there.
    if (where == wanted_ && (placing_ == where.has_value())) {
        return;
    }
    wanted_ = where;
    // The wish is already stored, so the timer's own sendModes() picks up the latest one, however
    // many came while it ran.
    if (afterEdit_.isActive()) {
        return;  // the config just changed: the modes go once mako has had time to reload
    }
    sendModes();
}

void MakoPlacement::sendModes() {
    // A mode of a section the config lacks would change nothing; without the sections the
    // user's modes stay as they are.
    if (!hasModes_ && wanted_) {
        return;
    }
    // Taking Quillmoor's mode off gets this far even when its sections are gone from the config,
    // since the mode may still be on in mako.
    if (!wanted_ && !placing_) {
        return;  // nothing of Quillmoor's is on
    }
    // Set before mako answers, so that a second place() for the same corner returns early while
    // the calls are under way.
    placing_ = wanted_.has_value();
    // The user's modes as they are now: they may have switched one since.
    callSoon(this, makoCall("ListModes"), callTimeoutMs,
             [this, where = wanted_](const QDBusMessage& listed, std::optional<std::string> error) {
                 // An answer without arguments is checked here because constFirst() below needs at
                 // least one.
                 if (error || listed.arguments().isEmpty()) {
                     report(diagnostics_, LogLevel::error,
                            "mako did not list its modes: " + error.value_or("no answer"));
                     return;
                 }
                 const std::optional<QStringList> modes =
                     changedModes(listed.arguments().constFirst().toStringList(), where);
                 // Nothing to change: the right modes are on already, in the right order, and
                 // SetModes is left out.
                 if (!modes) {
                     return;
                 }
                 QDBusMessage call = makoCall("SetModes");
                 call << *modes;
                 callSoon(this, call, callTimeoutMs,
                          [this](const QDBusMessage&, std::optional<std::string> failure) {
                              if (failure) {
                                  report(diagnostics_, LogLevel::error,
                                         "mako did not switch modes: " + *failure);
                              }
                          });
             });
}

void MakoPlacement::restoreNow() {
    // Cleared before anything else, so a timer that still fires finds no wish to send.
    wanted_.reset();
    if (!placing_) {
        return;
    }
    // Cleared whatever the outcome of the calls, so calling this twice asks mako only once. Each
    // of the two calls may take quitTimeoutMs, so quitting waits about one second at most for a
    // mako that does not answer.
    placing_ = false;
    QDBusMessage listed;
    if (const auto error = callNow(makoCall("ListModes"), quitTimeoutMs, &listed);
        error || listed.arguments().isEmpty()) {
        report(diagnostics_, LogLevel::error,
               "mako did not list its modes: " + error.value_or("no answer"));
        return;
    }
    // No corner means that only Quillmoor's modes are dropped; the user's stay on in their order.
    const auto modes = changedModes(listed.arguments().constFirst().toStringList(), std::nullopt);
    if (!modes) {
        return;
    }
    QDBusMessage call = makoCall("SetModes");
    call << *modes;
    if (const auto error = callNow(call, quitTimeoutMs)) {
        report(diagnostics_, LogLevel::error, "mako did not switch modes: " + *error);
    }
}

std::optional<std::string> MakoPlacement::offer() {
    // Offered as long as even one of the nine sections is missing or anchors elsewhere.
    if (hasModes_) {
        return std::nullopt;
    }
    return translated("Menu", "Show the Lines to Add to mako's Config…");
}

void MakoPlacement::acceptOffer() {
    const std::filesystem::path path = snippetPath();
    // The folder has to be there before the file can be written into it.
    makePrivateFolder(path.parent_path());
    // The instructions start with '#', which the config format takes as a comment, so the whole
    // file can be pasted into the config as it is.
    const std::string text = "# Add these lines to " + config_.string() +
                             ", then run: makoctl reload\n" + mako::modesSnippet();
    // A failed write ends here, so that an older file at this path is not opened as if it were the
    // new one.
    if (const auto failure = replaceFileAtomically(path, text, LinkHandling::replaceLink)) {
        report(diagnostics_, LogLevel::error, "could not write " + path.string() + ": " + *failure);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())))) {
        report(diagnostics_, LogLevel::error, "nothing opened " + path.string());
    }
}

}  // namespace quillmoor::linuxdesktop
