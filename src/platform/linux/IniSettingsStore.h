#pragma once

#include <QSettings>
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
// of the program holds such a string). Each write is saved at once; a file that cannot be
// written keeps the value for this run and reports the failure once.
class IniSettingsStore final : public SettingsStore {
  public:
    // The default file.
    static std::filesystem::path defaultPath();

    IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics);

    const std::filesystem::path& path() const { return path_; }

    std::optional<std::string> string(std::string_view key) override;
    std::optional<bool> boolean(std::string_view key) override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view key) override;
    void setString(std::string_view key, const std::string& value) override;
    void setBool(std::string_view key, bool value) override;
    void setData(std::string_view key, const std::vector<std::uint8_t>& value) override;

  private:
    void save();

    std::filesystem::path path_;
    const DiagnosticSink& diagnostics_;
    std::unique_ptr<QSettings> settings_;
    bool reportedFailure_ = false;
};

}  // namespace quillmoor::linuxdesktop
