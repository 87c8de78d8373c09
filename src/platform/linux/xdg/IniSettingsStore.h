#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainThreadScheduler.h"
#include "platform/SettingsStore.h"
#include "platform/linux/session/Diagnostics.h"
#include "platform/linux/xdg/IniValue.h"

namespace quillmoor::linuxdesktop {

// The user's settings in an INI file, by default $XDG_CONFIG_HOME/Quillmoor/Quillmoor.conf,
// in the [General] group, each key with its value in the form QSettings writes (IniValue):
//
//   placement=topCenter
//   debugLoggingEnabled=true
//   bannerGeometry="@ByteArray({\"insetFromRight\":6,...})"
//
// Types are kept apart by their text form: data is "@ByteArray(...)", a bool is exactly
// "true" or "false", and a string is any other text. The file has no type beyond the text,
// so a string that reads "true" or "false" comes back as a bool after a restart (no key of
// the program holds such a string).
//
// A value set to what it already is writes nothing. Saving rewrites only the keys that
// changed, in the file as it is on the disk then: the user's comments, order and other keys
// stay (IniFile), and the file is replaced atomically. Strings and bools (the user's choices)
// are saved choiceDelay after the first one not saved, so that a flood of changes costs a few
// writes a second. Data (what the program learned, which may change with every banner of a
// stack, and which only the next start reads) is saved once its changes paused for
// saveDelay, at the latest saveLimit after the first change not saved, with the user's next
// choice, and when the store goes. A save that fails keeps the values for this run, is tried
// again with the next change, and is reported when saving stops working (again).
//
// The program's file holds a few short lines, so a file larger than maxFileBytes, or anything
// at the path that is not a regular file, is corrupt: it is left as it is, unread and never
// written, every setting reads as missing, writes last for this run, and the first use reports it
// once.
class IniSettingsStore final : public SettingsStore {
  public:
    static constexpr std::uintmax_t maxFileBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds choiceDelay{100};
    static constexpr std::chrono::milliseconds saveDelay{2000};
    static constexpr std::chrono::milliseconds saveLimit{30000};

    // The default file.
    static std::filesystem::path defaultPath();

    // Timers on the Qt event loop of this thread.
    IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics);
    // Timers from `scheduler`, which must outlive the store.
    IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics,
                     MainThreadScheduler& scheduler);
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
    void whenSaved(SaveOutcome done) override;
    // Writes what is still unsaved now, without waiting for its time (a process about to end
    // at once). A file that cannot be written is reported to the diagnostics, as any save.
    void saveNow();

  private:
    using Values = std::map<std::string, IniValue, std::less<>>;

    void load();
    const IniValue* value(std::string_view key);
    void setValue(std::string_view key, IniValue value, bool choice);
    void scheduleSave(std::optional<MainThreadScheduler::TimerId>& timer,
                      std::chrono::milliseconds delay);
    void cancelTimers();
    // Writes the unsaved values; why it failed, or none.
    std::optional<std::string> write();
    void save();

    std::filesystem::path path_;
    const DiagnosticSink& diagnostics_;
    std::unique_ptr<MainThreadScheduler> ownScheduler_;
    MainThreadScheduler& scheduler_;
    Values values_;
    Values unsaved_;
    std::optional<std::string> refusal_;  // why the file is not touched, while it is not
    bool refusalReported_ = false;
    bool saveFailing_ = false;
    std::optional<MainThreadScheduler::TimerId> choiceTimer_;
    std::optional<MainThreadScheduler::TimerId> pauseTimer_;
    std::optional<MainThreadScheduler::TimerId> limitTimer_;
    std::vector<SaveOutcome> waiting_;  // told at the next save
};

}  // namespace quillmoor::linuxdesktop
