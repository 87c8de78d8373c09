/*
 * Holds the settings in memory and writes changed ones to an INI file a little later. The
 * constructors call load() to fill values_; from then on reads come from memory, and setters go
 * through setValue(), which also notes the change in unsaved_ and starts a timer. When a timer
 * fires, save() merges unsaved_ into the file and answers the callbacks in waiting_. A file
 * refused by load() sets refusal_, which keeps changes in memory only. Nothing is locked, so calls
 * and timer callbacks must come on one thread.
 */
#include "platform/linux/xdg/IniSettingsStore.h"

#include <utility>

#include "platform/linux/session/QtMainThreadScheduler.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/IniFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
constexpr std::string_view fileNoun = "a settings file of Quillmoor";

// The file's text, or why it is not read; missing is empty.
std::optional<std::string> fileText(const std::filesystem::path& path, std::string& refusal) {
    BoundedRead read = readBoundedFile(path, IniSettingsStore::maxFileBytes, fileNoun);
    if (read.outcome == BoundedRead::Outcome::refused) {
        refusal = std::move(read.refusal);
        return std::nullopt;
    }
    return std::move(read.text);
}
}  // namespace

std::filesystem::path IniSettingsStore::defaultPath() {
    return configHome() / "Quillmoor" / "Quillmoor.conf";
}

// Members are initialised in the order the class declares them, so ownScheduler_ must stay
// declared before scheduler_, which refers to what it owns. The sink is kept by reference and must
// outlive the store, whose destructor can still report a failed save.
IniSettingsStore::IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics)
    : path_(std::move(path)),
      diagnostics_(diagnostics),
      ownScheduler_(std::make_unique<QtMainThreadScheduler>()),
      scheduler_(*ownScheduler_) {
    load();
}

IniSettingsStore::IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics,
                                   MainThreadScheduler& scheduler)
    : path_(std::move(path)), diagnostics_(diagnostics), scheduler_(scheduler) {
    load();
}

IniSettingsStore::~IniSettingsStore() {
    saveNow();
}

void IniSettingsStore::saveNow() {
    if (!unsaved_.empty() && !refusal_) {
        save();
    }
    // Callbacks run by save() may have started a timer again; in the destructor, one left running
    // would later call into a store that is gone.
    cancelTimers();
}

void IniSettingsStore::load() {
    std::string why;
    const std::optional<std::string> text = fileText(path_, why);
    if (!text) {
        refusal_ = why;
        return;
    }
    for (const auto& [key, raw] : generalTexts(*text)) {
        // A form iniValue() does not know reads as a missing key; its line in the file stays,
        // since only keys in unsaved_ are rewritten.
        if (std::optional<IniValue> parsed = iniValue(raw)) {
            values_.emplace(key, std::move(*parsed));
        }
    }
}

const IniValue* IniSettingsStore::value(std::string_view key) {
    // Told at the first use rather than at construction, when the sink may not be set yet.
    if (refusal_ && !refusalReported_) {
        refusalReported_ = true;
        if (diagnostics_) {
            diagnostics_(LogLevel::error, "the settings file " + path_.string() + " " + *refusal_ +
                                              "; it is left as it is, unread, and settings "
                                              "last until Quillmoor quits");
        }
    }
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

std::optional<std::string> IniSettingsStore::string(std::string_view key) {
    const IniValue* value = this->value(key);
    const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<bool> IniSettingsStore::boolean(std::string_view key) {
    const IniValue* value = this->value(key);
    const bool* flag = value != nullptr ? std::get_if<bool>(value) : nullptr;
    return flag != nullptr ? std::optional<bool>(*flag) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> IniSettingsStore::data(std::string_view key) {
    const IniValue* value = this->value(key);
    const auto* bytes = value != nullptr ? std::get_if<std::vector<std::uint8_t>>(value) : nullptr;
    return bytes != nullptr ? std::optional<std::vector<std::uint8_t>>(*bytes) : std::nullopt;
}

void IniSettingsStore::setString(std::string_view key, const std::string& value) {
    // Kept as a bool at once, as a restart would read it: after setString(key, "true"),
    // string(key) gives none and boolean(key) gives true.
    setValue(key, value == "true" || value == "false" ? IniValue(value == "true") : value, true);
}

void IniSettingsStore::setBool(std::string_view key, bool value) {
    setValue(key, value, true);
}

void IniSettingsStore::setData(std::string_view key, const std::vector<std::uint8_t>& value) {
    setValue(key, value, false);
}

void IniSettingsStore::setValue(std::string_view key, IniValue value, bool choice) {
    // value() also reports a refused file, so a write counts as a first use. Setting an equal
    // value starts no new save, even after a failed one.
    if (const IniValue* now = this->value(key); now != nullptr && *now == value) {
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    if (refusal_) {
        return;  // lasts for this run
    }
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    if (choice) {
        // A running timer is kept: choices at 0, 40 and 90 ms are written together at 100 ms.
        scheduleSave(choiceTimer_, choiceDelay);
        return;
    }
    // Restarted by every change, so that a burst is saved once it pauses; the limit is not,
    // so that changes that never pause are saved now and then all the same.
    if (pauseTimer_) {
        scheduler_.cancel(*pauseTimer_);
        pauseTimer_.reset();
    }
    // With data changing every second, this timer is put off each time, and the limit timer saves
    // at 30 s.
    scheduleSave(pauseTimer_, saveDelay);
    scheduleSave(limitTimer_, saveLimit);
}

// The callback keeps a reference to `timer`, so it must be a member of the store, not a local.
void IniSettingsStore::scheduleSave(std::optional<MainThreadScheduler::TimerId>& timer,
                                    std::chrono::milliseconds delay) {
    if (!timer) {
        timer = scheduler_.runAfter(delay, [this, &timer] {
            // This timer has fired, so its id is dropped before save() cancels those still
            // running.
            timer.reset();
            save();
        });
    }
}

void IniSettingsStore::cancelTimers() {
    for (auto* timer : {&choiceTimer_, &pauseTimer_, &limitTimer_}) {
        if (*timer) {
            scheduler_.cancel(**timer);
            timer->reset();
        }
    }
}

void IniSettingsStore::whenSaved(SaveOutcome done) {
    if (refusal_) {
        done("the settings file " + path_.string() + " " + *refusal_ +
             ", so it is left as it is; the change lasts until Quillmoor quits");
        return;
    }
    if (unsaved_.empty()) {
        done(std::nullopt);
        return;
    }
    waiting_.push_back(std::move(done));
    // Unsaved data alone could wait 2 to 30 s; a caller waiting for the answer brings the save
    // forward to 100 ms.
    scheduleSave(choiceTimer_, choiceDelay);
}

std::optional<std::string> IniSettingsStore::write() {
    IniTexts changes;
    for (const auto& [key, value] : unsaved_) {
        changes.emplace(key, iniText(value));
    }
    // The file as it is now, read again when it changes meanwhile: changes made to it by hand
    // stay.
    return rewriteFile(path_, maxFileBytes, fileNoun, [&changes](const std::string& text) {
        return withGeneralTexts(text, changes);
    });
}

void IniSettingsStore::save() {
    cancelTimers();
    const std::optional<std::string> failure = unsaved_.empty() ? std::nullopt : write();
    if (!failure) {
        // Cleared before the callbacks run, so that a change one of them makes stays for the next
        // save.
        unsaved_.clear();
        saveFailing_ = false;
    } else {
        // Of the outcomes fail, fail, success, fail, the first and the last are reported.
        if (!saveFailing_ && diagnostics_) {
            diagnostics_(LogLevel::error, "could not save the settings: " + *failure +
                                              "; changes last until Quillmoor quits");
        }
        saveFailing_ = true;
    }
    // Taken out first, because a callback may call whenSaved(), which can add to waiting_ and
    // would upset a loop over it.
    std::vector<SaveOutcome> waiting = std::exchange(waiting_, {});
    for (const SaveOutcome& done : waiting) {
        done(failure);
    }
}

}  // namespace quillmoor::linuxdesktop
