/*
 * Drives a GNOME Shell extension over the session bus so that banners appear at the wanted corner.
 * Replies and signals about the extension end in takeState(), which keeps its state and passes the
 * wish in wanted_ on through sendPlacement(). place() stores a wish and tries the same path, so
 * one made before the extension runs goes out later. sent_ holds what the extension was told, and
 * is cleared when the shell comes or goes, the extension is not on, or a placement call fails.
 * Calls made in normal running do not wait; the first look for the shell and the reset at quit do.
 */
#include "platform/linux/desktops/GnomeShellPlacement.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "platform/linux/desktops/BusCalls.h"
#include "platform/linux/desktops/MeansReach.h"
#include "platform/linux/session/Translation.h"

namespace quillmoor::linuxdesktop {

namespace {
constexpr const char* shellPath = "/org/gnome/Shell";
constexpr const char* extensionsInterface = "org.gnome.Shell.Extensions";
// Limits how long the question in shellOwnsItsName() may hold up the constructor.
constexpr int busTimeoutMs = 500;

QString text(const char* s) {
    return QString::fromLatin1(s);
}

bool shellOwnsItsName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << text(GnomeShellPlacement::shellService);
    // The bus daemon's own answer, which does not wait for the shell.
    QDBusMessage reply;
    // callNow() returns an error or nothing, hence the negation. A failed call or an empty reply
    // counts as no shell; the watcher still reports one that registers later.
    return !callNow(call, busTimeoutMs, &reply) && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}
}  // namespace

GnomeShellPlacement::ExtensionState extensionStateFrom(const QVariantMap& info) {
    using State = GnomeShellPlacement::ExtensionState;
    const auto found = info.constFind(QStringLiteral("state"));
    // A missing entry means the shell does not know the extension, while an entry that is no
    // number counts as failed further down.
    if (info.isEmpty() || found == info.constEnd()) {
        return State::unknown;
    }
    bool ok = false;
    // The number is read as floating point and cut to an integer: 1.0 becomes 1 and gives `on`,
    // while 3.0 matches no case and ends in the default as `failed`.
    const double state = found->toDouble(&ok);
    if (!ok) {
        return State::failed;
    }
    switch (static_cast<int>(state)) {
        case 1:
            return State::on;
        case 2:
        case 6:  // read but never switched on
            return State::off;
        case 99:
            return State::unknown;
        default:
            return State::failed;
    }
}

GnomeShellPlacement::GnomeShellPlacement(const ChangeHandlers& changed,
                                         const DiagnosticSink& diagnostics, QObject* parent)
    : QObject(parent),
      changed_(changed),
      diagnostics_(diagnostics),
      watcher_(
          text(shellService), QDBusConnection::sessionBus(),
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
    // The watcher and the state signal are connected before the shell is first asked about, so a
    // change that happens during the question is still delivered.
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { shellAppeared(); });
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { shellVanished(); });
    // Qt passes on the signal only from the owner of the shell's name.
    QDBusConnection::sessionBus().connect(text(shellService), text(shellPath),
                                          text(extensionsInterface),
                                          QStringLiteral("ExtensionStateChanged"), this,
                                          SLOT(onExtensionStateChanged(QString, QVariantMap)));
    // The watcher reports only later changes of ownership, so a shell that is already running has
    // to be found here.
    present_ = shellOwnsItsName();
    if (present_) {
        askExtensionState();
    }
}

void GnomeShellPlacement::shellAppeared() {
    present_ = true;
    sent_.reset();  // a new shell has the placement of its own
    // Back to `asking`, so that an answer of `on` counts as a change even if the previous shell's
    // extension was on too; otherwise takeState() would return early and the new shell would not
    // get the placement.
    state_ = ExtensionState::asking;
    askExtensionState();
    changed_.post();
}

void GnomeShellPlacement::shellVanished() {
    present_ = false;
    // wanted_ is kept, so the next shell gets the same placement once its extension is on.
    sent_.reset();
    state_ = ExtensionState::asking;
    changed_.post();
}

void GnomeShellPlacement::askExtensionState() {
    QDBusMessage call = QDBusMessage::createMethodCall(text(shellService), text(shellPath),
                                                       text(extensionsInterface),
                                                       QStringLiteral("GetExtensionInfo"));
    call << text(extensionUuid);
    callSoon(
        this, call, callTimeoutMs,
        [this](const QDBusMessage& reply, std::optional<std::string> error) {
            if (error || reply.arguments().isEmpty()) {
                report(diagnostics_, LogLevel::error,
                       "GNOME Shell did not say how Quillmoor's extension is: " +
                           error.value_or("no answer"));
                // No usable answer counts as failed, so that status() does not go on saying that
                // the shell is being asked.
                takeState(ExtensionState::failed);
                return;
            }
            takeState(extensionStateFrom(qdbus_cast<QVariantMap>(reply.arguments().constFirst())));
        });
}

// The constructor connects this slot by its name and parameter types as text, so a change to
// either must be made there too; the compiler does not notice a mismatch. The shell sends the
// signal for its other extensions as well, hence the test of the uuid.
void GnomeShellPlacement::onExtensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid == text(extensionUuid)) {
        takeState(extensionStateFrom(info));
    }
}

void GnomeShellPlacement::takeState(ExtensionState state) {
    // The signal and an answer to askExtensionState() can bring the same state, as after
    // acceptOffer(); the second one then sends and posts nothing.
    if (state == state_) {
        return;
    }
    // Indexed by the enum's value, so the order must follow ExtensionState: `on` is 3 and picks
    // "on".
    static constexpr const char* names[] = {"unasked", "unknown to the shell", "off", "on",
                                            "failed"};
    report(diagnostics_, LogLevel::debug,
           std::string("Quillmoor's Shell extension is ") + names[static_cast<int>(state)]);
    // Must be set before sendPlacement(), which reads state_ and sends only when it is `on`.
    state_ = state;
    if (state_ != ExtensionState::on) {
        sent_.reset();  // a switched-off extension has given the shell its placement back
    }
    sendPlacement();
    changed_.post();
}

std::string GnomeShellPlacement::status() {
    switch (state_) {
        case ExtensionState::asking:
            return translated("Status", "Asking GNOME Shell about Quillmoor's Shell extension…");
        case ExtensionState::on:
            return translated("Status",
                              "Placing GNOME Shell's banners with Quillmoor's Shell extension");
        case ExtensionState::off:
            return translated("Status",
                              "Quillmoor's Shell extension is off: switch it on in "
                              "Extensions to place GNOME Shell's banners");
        case ExtensionState::unknown:
            return translated("Status",
                              "GNOME Shell has not loaded Quillmoor's Shell "
                              "extension: log out and back in once it is installed");
        // Leaves the switch for the return below it.
        case ExtensionState::failed:
            break;
    }
    return translated("Status",
                      "GNOME Shell could not run Quillmoor's Shell extension: see the "
                      "extension's errors in GNOME Extensions");
}

std::string GnomeShellPlacement::unreachableText(StackCorner) {
    return translated("Status", "GNOME Shell cannot place banners there");
}

PlacementReach GnomeShellPlacement::reach(StackCorner where) {
    return reachOf(DesktopMeansKind::gnomeShellExtension, where);
}

// The wish is kept even when nothing can be sent now; takeState() sends it once the extension is
// on.
void GnomeShellPlacement::place(std::optional<StackCorner> where) {
    wanted_ = where;
    sendPlacement();
}

void GnomeShellPlacement::sendPlacement() {
    if (!present_ || state_ != ExtensionState::on || sent_ == wanted_) {
        return;
    }
    QDBusMessage call;
    if (wanted_) {
        call = QDBusMessage::createMethodCall(text(shellService), text(objectPath),
                                              text(interfaceName), QStringLiteral("Place"));
        // The extension takes each axis by name; anything else it refuses.
        call << QString::fromLatin1(axisName(wanted_->horizontal))
             << QString::fromLatin1(axisName(wanted_->vertical));
    } else {
        call = QDBusMessage::createMethodCall(text(shellService), text(objectPath),
                                              text(interfaceName), QStringLiteral("Reset"));
    }
    // Noted before the answer comes, so the same corner wished for again meanwhile is not sent
    // twice. Assigning an empty wanted_ makes sent_ hold an empty corner, meaning Reset was sent;
    // a sent_ that holds nothing means there is no placement to count on.
    sent_ = wanted_;
    callSoon(this, call, callTimeoutMs,
             [this](const QDBusMessage&, std::optional<std::string> error) {
                 if (error) {
                     report(diagnostics_, LogLevel::error,
                            "Quillmoor's Shell extension did not place the banners: " + *error);
                     sent_.reset();  // the next change tries again
                 }
             });
}

void GnomeShellPlacement::restoreNow() {
    wanted_.reset();
    // Only a corner that was sent needs undoing: both a sent_ holding nothing and one holding an
    // empty corner end here.
    if (!present_ || state_ != ExtensionState::on || !sent_ || !*sent_) {
        return;  // the shell has its own placement
    }
    // wanted_ is empty by now, so this records the reset, and a second restoreNow() returns at the
    // test above.
    sent_ = wanted_;
    // Waits for the answer, up to quitTimeoutMs, because a quitting program may no longer run a
    // callback.
    if (const auto error =
            callNow(QDBusMessage::createMethodCall(text(shellService), text(objectPath),
                                                   text(interfaceName), QStringLiteral("Reset")),
                    quitTimeoutMs)) {
        // The extension also resets once this program has left the bus.
        report(diagnostics_, LogLevel::error,
               "Quillmoor's Shell extension did not reset the banners: " + *error);
    }
}

std::optional<std::string> GnomeShellPlacement::offer() {
    // Of the states, only `off` can be changed by a switch: status() asks for a new login when the
    // extension is unknown and points to its errors when it failed.
    if (state_ == ExtensionState::off) {
        return translated("Menu", "Switch On Quillmoor's Shell Extension");
    }
    return std::nullopt;
}

// Leaves state_ alone: the signal or the question asked at the end brings the new state to
// takeState(), which then sends a waiting placement.
void GnomeShellPlacement::acceptOffer() {
    QDBusMessage call = QDBusMessage::createMethodCall(text(shellService), text(shellPath),
                                                       text(extensionsInterface),
                                                       QStringLiteral("EnableExtension"));
    call << text(extensionUuid);
    callSoon(this, call, callTimeoutMs,
             [this](const QDBusMessage& reply, std::optional<std::string> error) {
                 // The shell answers with a truth value, so a reply of false is a refusal although
                 // there is no error text.
                 const bool switchedOn = !error && !reply.arguments().isEmpty() &&
                                         reply.arguments().constFirst().toBool();
                 if (!switchedOn) {
                     report(diagnostics_, LogLevel::error,
                            "GNOME Shell did not switch on Quillmoor's Shell extension: " +
                                error.value_or("it refused"));
                 }
                 // The state signal tells the outcome; ask as well, in case it was missed.
                 askExtensionState();
             });
}

}  // namespace quillmoor::linuxdesktop
