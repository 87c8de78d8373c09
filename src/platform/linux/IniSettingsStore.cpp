/*
 * Keeps settings in an INI file through QSettings. Strings and bools are saved as they are set,
 * while data values wait in `unsaved_` until a pause in the changes, a time limit, the next
 * immediate write or destruction saves them together. Reads therefore look in `unsaved_` before
 * QSettings. When the file was refused at construction, `settings_` stays null and `memory_` takes
 * every value for this run.
 */
#include "platform/linux/IniSettingsStore.h"

#include <string>
#include <system_error>

#include "platform/linux/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
QString keyOf(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// A bool is a QMetaType::Bool in the run that sets it but comes back from the file as text, so
// these two words count as bools: string() gives none for them, and boolean() accepts them.
bool isBoolText(const QString& text) {
    return text == QLatin1String("true") || text == QLatin1String("false");
}
}  // namespace

std::filesystem::path IniSettingsStore::defaultPath() {
    return configHome() / "Quillmoor" / "Quillmoor.conf";
}

// Decides once whether the file can be used. A path where nothing exists yet passes both tests,
// since file_size then sets `error` and the size is not looked at.
IniSettingsStore::IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics)
    : path_(std::move(path)), diagnostics_(diagnostics) {
    std::error_code error;
    const auto status = std::filesystem::status(path_, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        refusal_ = "is not a regular file";
    } else if (const auto size = std::filesystem::file_size(path_, error);
               !error && size > maxFileBytes) {
        refusal_ = "holds " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(maxFileBytes) + " a settings file of Quillmoor can take";
    }
    if (refusal_.empty()) {
        settings_ = std::make_unique<QSettings>(QString::fromStdString(path_.string()),
                                                QSettings::IniFormat);
    }
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelay);
    QObject::connect(&saveTimer_, &QTimer::timeout, &saveTimer_, [this] {
        if (!unsaved_.isEmpty()) {
            save();
        }
    });
}

// Data values still waiting for the timer would be lost without this last save.
IniSettingsStore::~IniSettingsStore() {
    if (!unsaved_.isEmpty()) {
        save();
    }
}

QVariant IniSettingsStore::value(std::string_view key) {
    // Told at the first use rather than at construction, when the sink may not be set yet.
    if (!refusal_.empty()) {
        if (diagnostics_) {
            diagnostics_(LogLevel::error, "the settings file " + path_.string() + " " + refusal_ +
                                              "; it is left as it is, unread, and settings "
                                              "last until Quillmoor quits");
        }
        // Makes the report a single one. From here on the null `settings_` alone marks a refused
        // file.
        refusal_.clear();
    }
    if (const auto waiting = unsaved_.find(keyOf(key)); waiting != unsaved_.end()) {
        return waiting.value();
    }
    return settings_ ? settings_->value(keyOf(key)) : memory_.value(keyOf(key));
}

void IniSettingsStore::setValue(std::string_view key, const QVariant& value, bool now) {
    static_cast<void>(this->value(key));  // reports a refused file first
    if (!settings_) {
        memory_.insert(keyOf(key), value);
        return;
    }
    if (now) {
        // An older value still waiting under this key would hide the new one from reads, and
        // save() would then write it over the new one.
        unsaved_.remove(keyOf(key));
        settings_->setValue(keyOf(key), value);
        save();
        return;
    }
    // Kept aside until it is saved: QSettings writes its file soon after every change on its
    // own.
    const auto changedAt = std::chrono::steady_clock::now();
    // Marks the start of a batch, not its latest change: each change restarts the timer, so only
    // the age of the first one can show that saving has been put off for `saveLimit`.
    if (unsaved_.isEmpty()) {
        firstUnsaved_ = changedAt;
    }
    unsaved_.insert(keyOf(key), value);
    if (changedAt - firstUnsaved_ >= saveLimit) {
        save();  // changes that never pause are saved now and then all the same
        return;
    }
    saveTimer_.start();  // (again): saved once the changes pause
}

std::optional<std::string> IniSettingsStore::string(std::string_view key) {
    // A missing key gives an invalid QVariant, which fails the type test here and in the other two
    // readers, so it reads as none.
    const QVariant value = this->value(key);
    // Values written during this run keep their type; values read from the file are text.
    if (value.typeId() != QMetaType::QString || isBoolText(value.toString())) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

std::optional<bool> IniSettingsStore::boolean(std::string_view key) {
    const QVariant value = this->value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString && isBoolText(value.toString())) {
        return value.toString() == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> IniSettingsStore::data(std::string_view key) {
    const QVariant value = this->value(key);
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void IniSettingsStore::setString(std::string_view key, const std::string& value) {
    setValue(key, QString::fromStdString(value), true);
}

void IniSettingsStore::setBool(std::string_view key, bool value) {
    setValue(key, value, true);
}

void IniSettingsStore::setData(std::string_view key, const std::vector<std::uint8_t>& value) {
    setValue(key,
             QByteArray(reinterpret_cast<const char*>(value.data()),
                        static_cast<qsizetype>(value.size())),
             false);
}

// Hands the waiting values to QSettings and writes the file at once. Needs a non-null `settings_`,
// which holds because setValue() returns before filling `unsaved_` when there is none.
void IniSettingsStore::save() {
    for (auto it = unsaved_.cbegin(); it != unsaved_.cend(); ++it) {
        settings_->setValue(it.key(), it.value());
    }
    unsaved_.clear();
    saveTimer_.stop();
    // QSettings writes on its own schedule otherwise; status() tells of a failed write only after
    // this.
    settings_->sync();
    if (settings_->status() == QSettings::NoError) {
        return;
    }
    if (!reportedFailure_ && diagnostics_) {
        diagnostics_(LogLevel::error, "could not save the settings to " + path_.string() +
                                          "; changes last until Quillmoor quits");
    }
    reportedFailure_ = true;
}

}  // namespace quillmoor::linuxdesktop
