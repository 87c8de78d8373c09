#include "platform/linux/desktops/KWinScriptPlacement.h"

#include <QDBusMessage>
#include <QSettings>
#include <QTimer>

#include "platform/linux/desktops/BusCalls.h"
#include "platform/linux/desktops/KWinScript.h"
#include "platform/linux/desktops/MeansReach.h"
#include "platform/linux/session/Translation.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
QDBusMessage scriptingCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QString::fromLatin1(method));
}

// Calls `call` without waiting; `done` gets the reply, or why there is none.
void callKWin(QObject* owner, const QDBusMessage& call, BusAnswer done) {
    callSoon(owner, call, KWinScriptPlacement::callTimeoutMs, std::move(done));
}

// Runs loaded script `id` through its own object, which KWin answers once the script has run,
// its first moves made. (Scripting's start answers at once and KWin reads the script's file
// and runs it a moment later: a script unloaded right after start may never have run, and
// Plasma's popups stayed where Quillmoor had put them.) The object is /ID in KWin 5 and
// /Scripting/ScriptID in KWin 6.
QDBusMessage runCall(int id, bool kwin6) {
    const QString path =
        kwin6 ? QStringLiteral("/Scripting/Script%1").arg(id) : QStringLiteral("/%1").arg(id);
    return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path,
                                          QStringLiteral("org.kde.kwin.Script"),
                                          QStringLiteral("run"));
}

// Whether `reply` says there is no such object or method: the other KWin's path is tried.
bool elsewhere(const QDBusMessage& reply) {
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
}

// The id loadScript answered; none when KWin refused the script.
std::optional<int> loadedId(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty() || reply.arguments().constFirst().toInt() < 0) {
        return std::nullopt;
    }
    return reply.arguments().constFirst().toInt();
}
}  // namespace

KWinScriptPlacement::KWinScriptPlacement(const ChangeHandlers& changed,
                                         const DiagnosticSink& diagnostics, QObject* parent)
    : QObject(parent), changed_(changed), diagnostics_(diagnostics) {}

std::string KWinScriptPlacement::status() {
    if (failure_) {
        return filledIn(translated("Status",
                                   "KWin did not take Quillmoor's script, so Plasma's "
                                   "banners stay where Plasma puts them: %1"),
                        {*failure_});
    }
    return translated("Status", "Placing Plasma's banners with Quillmoor's KWin script");
}

std::string KWinScriptPlacement::unreachableText(StackCorner) {
    return translated("Status", "KWin cannot place banners there");
}

StackCorner KWinScriptPlacement::ownCorner() {
    const QSettings settings(QString::fromStdString((configHome() / "plasmanotifyrc").string()),
                             QSettings::IniFormat);
    const QString position =
        settings.value(QStringLiteral("Notifications/PopupPosition")).toString();
    return kwin::plasmaPopupCorner(position.toStdString())
        .value_or(StackCorner{Alignment::end, Alignment::end});
}

PlacementReach KWinScriptPlacement::reach(StackCorner where) {
    return reachOf(DesktopMeansKind::kwinScript, where);
}

void KWinScriptPlacement::place(std::optional<StackCorner> where) {
    wanted_ = where;
    apply();
}

void KWinScriptPlacement::apply() {
    // After a failure the same wish is not tried again by itself: that would repeat at every
    // status change the failure itself causes.
    if (busy_ || applied_ == wanted_ || (!applied_ && !wanted_) ||
        (failure_ && failedFor_ == wanted_)) {
        return;
    }
    busy_ = true;
    const std::optional<StackCorner> where = wanted_;
    unload(placingScript, [this, where](std::optional<std::string> failure) {
        if (failure) {
            finished(failure);
        } else if (where) {
            run(placingScript, *where, true, [this, where] {
                applied_.emplace(where);
                finished(std::nullopt);
            });
        } else {
            // The popups on screen go to Plasma's corner, where new ones come.
            run(puttingBackScript, ownCorner(), false, [this] {
                unload(puttingBackScript, [this](std::optional<std::string>) {
                    applied_.emplace(std::nullopt);
                    finished(std::nullopt);
                });
            });
        }
    });
}

void KWinScriptPlacement::unload(const char* name,
                                 std::function<void(std::optional<std::string>)> then) {
    callKWin(this, unloadCall(name),
             [this, name, then = std::move(then)](const QDBusMessage&,
                                                  std::optional<std::string> failure) {
                 if (failure) {
                     then(failure);
                 } else {
                     waitUntilGone(name, unloadTries, then);
                 }
             });
}

void KWinScriptPlacement::waitUntilGone(const char* name, int triesLeft,
                                        std::function<void(std::optional<std::string>)> then) {
    callKWin(
        this, loadedCall(name),
        [this, name, triesLeft, then = std::move(then)](
            const QDBusMessage& reply, std::optional<std::string> failure) mutable {
            const bool loaded =
                !failure && !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
            if (!loaded || triesLeft <= 1) {
                then(failure);
                return;
            }
            QTimer::singleShot(unloadPollMs, this, [this, name, triesLeft, then = std::move(then)] {
                waitUntilGone(name, triesLeft - 1, then);
            });
        });
}

void KWinScriptPlacement::run(const char* name, StackCorner where, bool following,
                              std::function<void()> then) {
    if (const auto failure = writeScript(name, where, following)) {
        finished(failure);
        return;
    }
    callKWin(this, loadCall(name),
             [this, then = std::move(then)](const QDBusMessage& reply,
                                            std::optional<std::string> failure) mutable {
                 if (failure) {
                     finished(failure);
                     return;
                 }
                 const std::optional<int> id = loadedId(reply);
                 if (!id) {
                     finished(std::string("it refused the script"));
                     return;
                 }
                 runLoaded(*id, false, std::move(then));
             });
}

void KWinScriptPlacement::runLoaded(int id, bool kwin6, std::function<void()> then) {
    callKWin(this, runCall(id, kwin6),
             [this, id, kwin6, then = std::move(then)](const QDBusMessage& reply,
                                                       std::optional<std::string> notRun) {
                 if (notRun && !kwin6 && elsewhere(reply)) {
                     runLoaded(id, true, then);
                 } else if (notRun && elsewhere(reply)) {
                     // Neither KWin's path: the scripts are started the way that does not
                     // wait for them.
                     callKWin(this, scriptingCall("start"),
                              [this, then](const QDBusMessage&, std::optional<std::string> failed) {
                                  if (failed) {
                                      finished(failed);
                                  } else {
                                      then();
                                  }
                              });
                 } else if (notRun) {
                     finished(notRun);
                 } else {
                     then();
                 }
             });
}

std::filesystem::path KWinScriptPlacement::scriptPath(const char* name) {
    return stateHome() / "Quillmoor" / (std::string(name) + ".js");
}

std::optional<std::string> KWinScriptPlacement::writeScript(const char* name, StackCorner where,
                                                            bool following) {
    const std::filesystem::path path = scriptPath(name);
    makePrivateFolder(path.parent_path());
    if (const auto failure = replaceFileAtomically(
            path, kwin::placementScript(where, margin, following), LinkHandling::replaceLink)) {
        return "could not write " + path.string() + ": " + *failure;
    }
    return std::nullopt;
}

QDBusMessage KWinScriptPlacement::loadCall(const char* name) {
    QDBusMessage call = scriptingCall("loadScript");
    call << QString::fromStdString(scriptPath(name).string()) << QString::fromLatin1(name);
    return call;
}

QDBusMessage KWinScriptPlacement::unloadCall(const char* name) {
    return scriptingCall("unloadScript") << QString::fromLatin1(name);
}

QDBusMessage KWinScriptPlacement::loadedCall(const char* name) {
    return scriptingCall("isScriptLoaded") << QString::fromLatin1(name);
}

void KWinScriptPlacement::finished(std::optional<std::string> failure) {
    busy_ = false;
    if (failure) {
        report(diagnostics_, LogLevel::error, "KWin did not take Quillmoor's script: " + *failure);
        applied_.reset();
        failedFor_ = wanted_;
    }
    const bool changed = failure != failure_;
    failure_ = std::move(failure);
    if (changed) {
        changed_.post();
    }
    if (!failure_) {
        apply();  // a wish that came meanwhile
    }
}

void KWinScriptPlacement::restoreNow() {
    wanted_.reset();
    if (!applied_ || !*applied_) {
        return;
    }
    applied_.emplace(std::nullopt);
    // As apply() does for Plasma's own placement, waiting for each answer. What matters
    // most comes first: no popup is placed once the placing script is gone.
    const auto call = [](const QDBusMessage& message) { return callNow(message, quitTimeoutMs); };
    std::optional<std::string> failure = call(unloadCall(placingScript));
    // KWin removes an unloaded script a moment later; a script loaded before then may be
    // given the same object.
    for (int tries = unloadTries; !failure && tries > 0; --tries) {
        QDBusMessage loaded;
        if (callNow(loadedCall(placingScript), quitTimeoutMs, &loaded) ||
            loaded.arguments().isEmpty() || !loaded.arguments().constFirst().toBool()) {
            break;
        }
    }
    if (!failure) {
        failure = writeScript(puttingBackScript, ownCorner(), false);
    }
    QDBusMessage loaded;
    if (!failure) {
        failure = callNow(loadCall(puttingBackScript), quitTimeoutMs, &loaded);
    }
    if (!failure && !loadedId(loaded)) {
        failure = "it refused the script";
    }
    if (!failure) {
        // Answered once the popups are back at Plasma's corner.
        QDBusMessage ran;
        failure = callNow(runCall(*loadedId(loaded), false), quitTimeoutMs, &ran);
        if (failure && elsewhere(ran)) {
            failure = call(runCall(*loadedId(loaded), true));
        }
    }
    if (!failure) {
        failure = call(unloadCall(puttingBackScript));
    }
    if (failure) {
        report(diagnostics_, LogLevel::error,
               "KWin did not give Plasma its placement back: " + *failure);
    }
}

}  // namespace quillmoor::linuxdesktop
