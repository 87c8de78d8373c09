#pragma once

#include <QSettings>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/SettingsStore.h"
#include "platform/linux/Diagnostics.h"

namespace quillmoor::linuxdesktop {

// The user's settings in an INI file, by default $XDG_CONFIG_HOME/Quillmoor/Quillmoor.conf
// (QSettings, IniFormat), in the [General] group, each key with its plain value:
//
//   placement=topCenter
//   debugLoggingEnabled=true
//   bannerGeometry=@ByteArray({"insetFromRight":6,...})
//
// Types are kept apart by their text form: data is QSettings' @ByteArray(...), a bool is
// exactly "true" or "false", and a string is any other text. The file has no type beyond the
// text, so a string that reads "true" or "false" comes back as a bool after a restart (no key
// of the program holds such a string). Strings and bools (the user's choices) are saved at
// once. Data (what the program learned, which may change with every banner of a stack, and
// which only the next start reads) is saved once its changes paused for saveDelay, at the
// latest saveLimit after the first change not saved, with the user's next choice, and when
// the store goes: a burst of banners costs one write. A file that cannot be written keeps the
// value for this run and reports the failure once.
//
// QSettings reads the whole file before answering anything, at about a second per ten
// megabytes. The program's file holds a few short lines, so a file larger than
// maxFileBytes, or anything at the path that is not a regular file, is corrupt: it is left
// as it is, unread and never written, every setting reads as missing, writes last for this
// run, and the first use reports it once.
class IniSettingsStore final : public SettingsStore {
  public:
    static constexpr std::uintmax_t maxFileBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds saveDelay{2000};
    static constexpr std::chrono::milliseconds saveLimit{30000};

    // The default file.
    static std::filesystem::path defaultPath();

    IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics);
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::optional<std::string> string(std::string_view key) override;
    std::optional<bool> boolean(std::string_view key) override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view key) override;
    void setString(std::string_view key, const std::string& value) override;
    void setBool(std::string_view key, bool value) override;
    void setData(std::string_view key, const std::vector<std::uint8_t>& value) override;

  private:
    QVariant value(std::string_view key);
    void setValue(std::string_view key, const QVariant& value, bool now);
    void save();

    std::filesystem::path path_;
    const DiagnosticSink& diagnostics_;
    // None while the file is refused; the settings of this run are then kept in memory_.
    std::unique_ptr<QSettings> settings_;
    QVariantMap memory_;
    QVariantMap unsaved_;  // data waiting for saveTimer_
    std::chrono::steady_clock::time_point firstUnsaved_;
    std::string refusal_;  // why the file is refused, until reported
    bool reportedFailure_ = false;
    QTimer saveTimer_;
};

}  // namespace quillmoor::linuxdesktop
