/*
 * Three sources are kept apart in portal_, xsettings_ and gtkSettings_, each unknown while its
 * source says nothing, and decide() merges them and calls changed_ only when the merged answer
 * differs from scheme_. The constructor reads the X settings and the GTK file on the spot but only
 * asks the portal, so a first answer may rest on those two and be replaced once the portal
 * replies. Later news arrives by D-Bus signal, native X event or file watch; each path refreshes
 * its own source and then calls decide().
 */
#include "platform/linux/theme/DesktopColourScheme.h"

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/linux/desktops/BusCalls.h"
#include "platform/linux/desktops/ConfigFileWatch.h"
#include "platform/linux/theme/XSettings.h"
#include "platform/linux/x11/XcbAtom.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");
constexpr int portalTimeoutMs = 1000;
// Far more than any settings manager publishes; a larger property is read as far as this.
constexpr std::uint32_t maxSettingsBytes = 256 * 1024;
constexpr std::uintmax_t maxGtkSettingsBytes = 64 * 1024;

std::filesystem::path gtkSettingsFile() {
    return configHome() / "gtk-3.0" / "settings.ini";
}

// The portal answers a variant, older ones a variant in a variant.
QVariant unwrapped(QVariant value) {
    // A loop rather than one step, so that a plain value, a variant and a variant in a variant all
    // end at the innermost value.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// The screen a DISPLAY names (":0.1" is screen 1); screen 0 when it names none.
int screenOfDisplay(const char* display) {
    const std::string_view name = display != nullptr ? display : "";
    const std::size_t colon = name.rfind(':');
    // The dot is looked for only after the last colon, so dots in a host name do not count:
    // "box.lan:0.1" finds the one before the 1 and gives screen 1.
    const std::size_t dot = name.find('.', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || dot == std::string_view::npos) {
        return 0;
    }
    int screen = 0;
    for (const char c : name.substr(dot + 1)) {
        // Checked before the multiplication, so screen is at most 1000 there and at most 10009
        // after it: an endless row of digits cannot overflow the int.
        if (c < '0' || c > '9' || screen > 1000) {
            return 0;
        }
        screen = screen * 10 + (c - '0');
    }
    return screen;
}

// A value that does not convert to a number counts as no answer, which leaves the choice to the
// other sources.
ColourScheme portalScheme(const QVariant& value) {
    bool ok = false;
    const uint number = unwrapped(value).toUInt(&ok);
    return ok ? schemeOfPortalValue(number) : ColourScheme::unknown;
}
}  // namespace

DesktopColourScheme::DesktopColourScheme(std::function<void(ColourScheme)> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    // Without an X11 connection connection_ stays null, which is how the destructor knows that no
    // event filter was installed.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 != nullptr && x11->connection() != nullptr) {
        auto* connection = x11->connection();
        connection_ = connection;
        // Each screen has a settings manager selection of its own: a DISPLAY of ":0.1" gives
        // _XSETTINGS_S1.
        selection_ = internAtom(
            connection, "_XSETTINGS_S" + std::to_string(screenOfDisplay(std::getenv("DISPLAY"))));
        settingsAtom_ = internAtom(connection, "_XSETTINGS_SETTINGS");
        managerAtom_ = internAtom(connection, "MANAGER");
        // The atoms are interned before this, as the filter compares events with them.
        qGuiApp->installNativeEventFilter(this);
        readXSettings();
    }
    // The callback uses gtkWatch_ itself, so the pointer is set here first and follow() is called
    // only afterwards.
    gtkWatch_ = std::make_unique<ConfigFileWatch>([this] {
        gtkWatch_->follow(gtkSettingsFile());  // the file or a folder on its way made now
        readGtkSettings();
        decide();
    });
    gtkWatch_->follow(gtkSettingsFile());
    readGtkSettings();
    // The slot is looked up by this text at run time: a change to the parameters of
    // portalSettingChanged must be made here too, or the connection fails without a compile error.
    QDBusConnection::sessionBus().connect(
        portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    askPortal();
    // This can call changed_ before the constructor has returned, so the callback must not count
    // on its caller holding the finished object yet.
    decide();
}

DesktopColourScheme::~DesktopColourScheme() {
    if (connection_ != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

void DesktopColourScheme::askPortal() {
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearance << colourSchemeKey;
    callSoon(this, read, portalTimeoutMs,
             [this](const QDBusMessage& reply, std::optional<std::string> error) {
                 if (error || reply.arguments().isEmpty()) {
                     return;  // no portal, or one without the setting: the others say
                 }
                 portal_ = portalScheme(reply.arguments().constFirst());
                 decide();
             });
}

void DesktopColourScheme::portalSettingChanged(const QString& group, const QString& key,
                                               const QDBusVariant& value) {
    // The signal tells of every setting the portal has; only the colour scheme concerns this
    // class.
    if (group == appearance && key == colourSchemeKey) {
        portal_ = portalScheme(value.variant());
        decide();
    }
}

// Starts again from nothing: the scheme is set to unknown first, so each early return below leaves
// no stale theme behind. Both replies are waited for, and the caller owns them and must free them.
void DesktopColourScheme::readXSettings() {
    auto* connection = static_cast<xcb_connection_t*>(connection_);
    xsettings_ = ColourScheme::unknown;
    xcb_get_selection_owner_reply_t* ownerReply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection_), nullptr);
    owner_ = ownerReply != nullptr ? ownerReply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(ownerReply);
    if (owner_ == XCB_WINDOW_NONE) {
        return;
    }
    // Told of the settings' changes, and of the manager's window going away.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Events are selected before the property is read; the server handles requests in order, so a
    // change made after the read is still told of.
    xcb_change_window_attributes(connection, owner_, XCB_CW_EVENT_MASK, &mask);
    // The length counts 32-bit units: 65536 of them make the 256 KiB. A property of another type
    // comes back without a value, which then fails to parse and leaves the scheme unknown.
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, owner_, settingsAtom_, settingsAtom_,
                                                0, maxSettingsBytes / 4),
                               nullptr);
    if (property == nullptr) {
        return;  // the manager went away meanwhile
    }
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(property));
    if (const auto strings = xsettingsStrings(std::string_view(bytes, length))) {
        if (const auto theme = strings->find("Net/ThemeName"); theme != strings->end()) {
            xsettings_ = schemeOfThemeName(theme->second);
        }
    }
    // Freed only now, as the parser was reading straight from the reply's memory.
    std::free(property);
}

void DesktopColourScheme::readGtkSettings() {
    const BoundedRead read =
        readBoundedFile(gtkSettingsFile(), maxGtkSettingsBytes, "GTK settings file");
    gtkSettings_ = read.outcome == BoundedRead::Outcome::read ? schemeOfGtkSettings(read.text)
                                                              : ColourScheme::unknown;
}

bool DesktopColourScheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool again = false;
    // The top bit marks events sent by another client, as the MANAGER announcement is; without the
    // mask those would match no case.
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            again = notify->window == owner_ && notify->atom == settingsAtom_;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            again = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The second field names the selection that was taken, so managers of other screens or
            // of other things are passed over.
            again = client->type == managerAtom_ && client->data.data32[1] == selection_;
            break;
        }
        default:
            break;
    }
    if (again) {
        // The owner is looked up anew along with the property, as a manager may have gone or been
        // replaced.
        readXSettings();
        decide();
    }
    return false;  // Qt reads the settings too
}

void DesktopColourScheme::decide() {
    const ColourScheme now = desktopScheme(portal_, xsettings_, gtkSettings_);
    if (now != scheme_) {
        // Stored before the call, so that scheme() already gives the new answer inside the
        // callback.
        scheme_ = now;
        changed_(scheme_);
    }
}

}  // namespace quillmoor::linuxdesktop
