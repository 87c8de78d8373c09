#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusVariant>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/linux/theme/ColourScheme.h"

namespace quillmoor::linuxdesktop {

class ConfigFileWatch;

// Follows whether the desktop asks programs for light or dark colours, from all three places
// a desktop says it (see desktopScheme), and calls `changed` when the answer changes:
//
// - the desktop portal's colour scheme, asked without waiting (1 s at most) and followed by
//   its SettingChanged signal, taken only from the portal's owner;
// - the X settings manager's Net/ThemeName, read from the X server on Qt's connection and
//   followed by the property's changes, a manager that starts (its MANAGER announcement) and
//   one that goes;
// - GTK's settings.ini in the user's config folder, followed as it is written.
//
// Lives on the main thread of a Qt application; without an X11 connection the X settings
// say nothing.
class DesktopColourScheme final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit DesktopColourScheme(std::function<void(ColourScheme)> changed,
                                 QObject* parent = nullptr);
    ~DesktopColourScheme() override;

    ColourScheme scheme() const { return scheme_; }

  private:
    Q_SLOT void portalSettingChanged(const QString& group, const QString& key,
                                     const QDBusVariant& value);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
    void askPortal();
    void readXSettings();
    void readGtkSettings();
    void decide();

    std::function<void(ColourScheme)> changed_;
    ColourScheme portal_ = ColourScheme::unknown;
    ColourScheme xsettings_ = ColourScheme::unknown;
    ColourScheme gtkSettings_ = ColourScheme::unknown;
    ColourScheme scheme_ = ColourScheme::unknown;

    // The X side: Qt's connection and the atoms and window the settings live in.
    void* connection_ = nullptr;  // xcb_connection_t
    std::uint32_t selection_ = 0;
    std::uint32_t settingsAtom_ = 0;
    std::uint32_t managerAtom_ = 0;
    std::uint32_t owner_ = 0;

    std::unique_ptr<ConfigFileWatch> gtkWatch_;
};

}  // namespace quillmoor::linuxdesktop
