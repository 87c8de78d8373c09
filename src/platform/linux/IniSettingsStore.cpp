#include "platform/linux/IniSettingsStore.h"

#include "platform/linux/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
QString keyOf(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

bool isBoolText(const QString& text) {
    return text == QLatin1String("true") || text == QLatin1String("false");
}
}  // namespace

std::filesystem::path IniSettingsStore::defaultPath() {
    return configHome() / "Quillmoor" / "Quillmoor.conf";
}

IniSettingsStore::IniSettingsStore(std::filesystem::path path, const DiagnosticSink& diagnostics)
    : path_(std::move(path)),
      diagnostics_(diagnostics),
      settings_(std::make_unique<QSettings>(QString::fromStdString(path_.string()),
                                            QSettings::IniFormat)) {}

std::optional<std::string> IniSettingsStore::string(std::string_view key) {
    const QVariant value = settings_->value(keyOf(key));
    // Values written during this run keep their type; values read from the file are text.
    if (value.typeId() != QMetaType::QString || isBoolText(value.toString())) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

std::optional<bool> IniSettingsStore::boolean(std::string_view key) {
    const QVariant value = settings_->value(keyOf(key));
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString && isBoolText(value.toString())) {
        return value.toString() == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> IniSettingsStore::data(std::string_view key) {
    const QVariant value = settings_->value(keyOf(key));
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void IniSettingsStore::setString(std::string_view key, const std::string& value) {
    settings_->setValue(keyOf(key), QString::fromStdString(value));
    save();
}

void IniSettingsStore::setBool(std::string_view key, bool value) {
    settings_->setValue(keyOf(key), value);
    save();
}

void IniSettingsStore::setData(std::string_view key, const std::vector<std::uint8_t>& value) {
    settings_->setValue(keyOf(key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                               static_cast<qsizetype>(value.size())));
    save();
}

void IniSettingsStore::save() {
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
