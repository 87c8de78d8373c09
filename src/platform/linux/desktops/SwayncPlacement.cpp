/*
 * Places swaync's banners by changing a config value over the bus, and takes the placement back by
 * having swaync reload its file. chooseConfig() works out which file swaync reads, readConfig()
 * learns the corner that file gives, and apply() sends a call when the change needed differs from
 * applied_. The plan depends on both the file's corner and the wanted one, so apply() runs when
 * either changes. Corners that only the file can give are turned down by reach(), and
 * unreachableText() tells the user what to write.
 */
#include "platform/linux/desktops/SwayncPlacement.h"

#include <QDBusVariant>
#include <cstdlib>
#include <string_view>

#include "platform/linux/daemons/DaemonProcess.h"
#include "platform/linux/desktops/BusCalls.h"
#include "platform/linux/session/Translation.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
QDBusMessage swayncCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.erikreider.swaync.cc"), QStringLiteral("/org/erikreider/swaync/cc"),
        QStringLiteral("org.erikreider.swaync.cc"), QString::fromLatin1(method));
}

// The value is wrapped twice: QDBusVariant makes the argument a variant on the bus, and the outer
// QVariant is the form in which QDBusMessage takes arguments. A bare string would be sent with the
// type string instead.
QDBusMessage changeCall(const swaync::ConfigValue& change) {
    QDBusMessage call = swayncCall("ChangeConfigValue");
    // In memory only: the file stays as the user wrote it.
    call << QString::fromStdString(change.key)
         << QVariant::fromValue(QDBusVariant(QString::fromStdString(change.value))) << false
         << QString();
    return call;
}
}  // namespace

SwayncPlacement::SwayncPlacement(const ChangeHandlers& changed, const DiagnosticSink& diagnostics,
                                 QObject* parent)
    : QObject(parent),
      changed_(changed),
      diagnostics_(diagnostics),
      watch_([this] { readConfig(true); }) {
    // The order matters here and in setDaemon(): choosing sets the path that readConfig() follows
    // and reads.
    chooseConfig(std::nullopt);
    readConfig(false);
}

void SwayncPlacement::chooseConfig(std::optional<ProcessId> pid) {
    const auto arguments = pid ? processArguments(*pid) : std::nullopt;
    auto environment = pid ? processEnvironment(*pid) : std::nullopt;
    // Only the environment has a stand-by. Arguments that cannot be read become an empty list
    // further down, as if swaync had been started without any.
    if (!environment) {
        // Not readable, or no swaync yet: this program's own, as the session gave both.
        environment.emplace();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            // A variable that is not set is left out of the map rather than entered as an empty
            // path.
            if (const char* value = std::getenv(name)) {
                environment->emplace(name, value);
            }
        }
    }
    const auto exists = [](const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    config_ = swaync::configFile(arguments.value_or(std::vector<std::string>{}), *environment,
                                 configHome(), exists);
    // Asked again with no arguments and with every file said to be absent, configFile() gives the
    // path where a config of the user's would belong. unreachableText() needs it when the file in
    // use is not the user's, or when there is none.
    userConfig_ =
        swaync::configFile({}, *environment, configHome(), [](const std::filesystem::path&) {
            return false;
        }).path;
}

void SwayncPlacement::readConfig(bool tell) {
    const std::filesystem::path& path = config_.path;
    watch_.follow(path);
    const BoundedRead read = readBoundedFile(path, daemonConfigLimit, "swaync config");
    if (read.outcome == BoundedRead::Outcome::refused) {
        report(diagnostics_, LogLevel::error,
               "swaync's config " + path.string() + ": " + read.refusal);
    }
    const StackCorner own = swaync::ownCorner(read.text);
    // An edit that leaves the corner as it was needs no new plan, so nothing is sent and no
    // observer is told.
    if (own == own_) {
        return;
    }
    own_ = own;
    if (tell) {
        // What swaync needs to reach the placement from the new file may be another key.
        apply();
        changed_.post();
    }
}

void SwayncPlacement::setDaemon(ProcessId pid) {
    // Before the first daemon this is empty and equals no pid, so the first call always goes on to
    // choose the config from the real process.
    if (daemon_ == pid) {
        return;
    }
    if (daemon_) {
        applied_.reset();  // a new swaync holds its file's placement
    }
    daemon_ = pid;
    chooseConfig(pid);
    // This sends the placement again only if the new process's file gives another corner.
    // Otherwise the next place() does it, as applied_ is empty by then.
    readConfig(true);
}

std::string SwayncPlacement::status() {
    return translated("Status",
                      "Placing swaync's banners with its positionX and positionY settings");
}

std::string SwayncPlacement::unreachableText(StackCorner where) {
    const swaync::Plan plan = swaync::planFor(own_, where);
    // Only a configOnly corner has lines worth showing; the rest of the unreachable ones get the
    // plain answer.
    if (plan.kind != swaync::Plan::Kind::configOnly) {
        return translated("Status", "swaync cannot place banners in the middle of the screen");
    }
    using Source = swaync::ConfigChoice::Source;
    const std::string lines = swaync::configLines(where);
    switch (config_.source) {
        // swaync already reads this file, so an edit and a reload are enough.
        case Source::named:
        case Source::user:
            return filledIn(translated("Status",
                                       "swaync places banners there only by its "
                                       "config: set %1 in %2, then run swaync-client -R"),
                            {lines, config_.path.string()});
        case Source::system:
            // swaync chose its config when it started: one of the user's made now is read at
            // its next start.
            return filledIn(translated("Status",
                                       "swaync places banners there only by its "
                                       "config: copy %1 to %2, set %3 in the copy, then "
                                       "restart swaync"),
                            {config_.path.string(), userConfig_.string(), lines});
        // With no file to edit or copy, the text below puts the lines in braces, because the new
        // file must be a complete JSON object.
        case Source::none:
            break;
    }
    return filledIn(translated("Status",
                               "swaync places banners there only by its config: write "
                               "{%1} to %2, then restart swaync"),
                    {lines, userConfig_.string()});
}

PlacementReach SwayncPlacement::reach(StackCorner where) {
    // The answer rests on the file's corner as well as on `where`, so it may change with an edit;
    // readConfig() posts a change for that reason.
    const swaync::Plan::Kind kind = swaync::planFor(own_, where).kind;
    return kind == swaync::Plan::Kind::none || kind == swaync::Plan::Kind::configOnly
               ? PlacementReach::none
               : PlacementReach::exact;
}

void SwayncPlacement::place(std::optional<StackCorner> where) {
    wanted_ = where;
    apply();
}

void SwayncPlacement::apply() {
    // Stays empty without a wish, and also when the plan for the wish holds no change to send.
    std::optional<swaync::ConfigValue> needed;
    if (wanted_) {
        needed = swaync::planFor(own_, *wanted_).change;
    }
    // Compares the change and not the corner. Two empty values are equal too, so a swaync that was
    // given nothing is not asked to reload. A value in applied_ with nothing needed does differ,
    // and leads to ReloadConfig.
    if (needed == applied_) {
        return;
    }
    // Each change starts from the file, so setting the one key is enough; without one, the
    // file's placement comes back by reading it again.
    const QDBusMessage call = needed ? changeCall(*needed) : swayncCall("ReloadConfig");
    // Recorded before the answer, so a repeated place() does not send the same change while the
    // call is under way.
    applied_ = needed;
    callSoon(this, call, callTimeoutMs,
             [this](const QDBusMessage&, std::optional<std::string> error) {
                 if (error) {
                     report(diagnostics_, LogLevel::error,
                            "swaync did not take the placement: " + *error);
                     applied_.reset();  // the next change tries again
                 }
             });
}

void SwayncPlacement::restoreNow() {
    wanted_.reset();
    // What was sent decides, not what was wished: a wish that needed no change leaves nothing to
    // take back, and quitting does not wait for a call.
    if (!applied_) {
        return;
    }
    applied_.reset();
    if (const auto error = callNow(swayncCall("ReloadConfig"), quitTimeoutMs)) {
        report(diagnostics_, LogLevel::error,
               "swaync did not take its own placement back: " + *error);
    }
}

}  // namespace quillmoor::linuxdesktop
