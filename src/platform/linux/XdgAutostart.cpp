#include "platform/linux/XdgAutostart.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <string_view>
#include <system_error>

#include "platform/linux/ApplicationId.h"
#include "platform/linux/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
// Whether the desktop entry `text` has been switched off. Keys are read in the
// [Desktop Entry] group only; the value is the text after "=" with the spaces around it
// dropped, and only "true" and "false" are booleans, as the desktop entry rules have it.
bool switchedOff(const QString& text) {
    bool inMainGroup = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || line.startsWith(QLatin1Char('#')) || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") &&
             value == QLatin1String("false"))) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::filesystem::path XdgAutostart::defaultEntryPath() {
    // The name earlier versions wrote: an entry users already have keeps working.
    return configHome() / "autostart" / "quillmoor.desktop";
}

XdgAutostart::XdgAutostart(std::filesystem::path entry, std::filesystem::path executable)
    : entry_(std::move(entry)), executable_(std::move(executable)) {}

LoginItemStatus XdgAutostart::status() {
    QFile file(QString::fromStdString(entry_.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return LoginItemStatus::notRegistered;
    }
    return switchedOff(QString::fromUtf8(file.readAll())) ? LoginItemStatus::notRegistered
                                                          : LoginItemStatus::enabled;
}

std::filesystem::path XdgAutostart::programToStart(const std::filesystem::path& running) {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("quillmoor"));
    std::error_code error;
    if (!onPath.isEmpty() && std::filesystem::equivalent(onPath.toStdString(), running, error) &&
        !error) {
        return onPath.toStdString();
    }
    return running;
}

std::optional<std::string> XdgAutostart::execValue(const std::filesystem::path& executable) {
    const std::string path = executable.string();
    if (path.empty() || path.find_first_of("\n\r") != std::string::npos) {
        return std::nullopt;
    }
    // Inside double quotes the rules ask for a backslash before ", `, $ and \. "%" starts a
    // field code and is written "%%". The value as a whole is a string, whose own escaping
    // doubles every backslash once more.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

LoginItemResult XdgAutostart::registerApp() {
    const auto exec = execValue(executable_);
    if (!exec) {
        return {"the program's path cannot be written in an autostart entry: " +
                executable_.string()};
    }
    std::error_code error;
    std::filesystem::create_directories(entry_.parent_path(), error);
    if (error) {
        return {"could not make " + entry_.parent_path().string() + ": " + error.message()};
    }
    // Written afresh: an entry the desktop had switched off is switched on again.
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quillmoor\n"
        "Comment=Moves notification banners to the place you chose\n"
        "Exec=" +
        *exec +
        "\n"
        "Icon=" +
        std::string(applicationId) +
        "\n"
        "Terminal=false\n";
    QSaveFile file(QString::fromStdString(entry_.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        return {"could not write " + entry_.string() + ": " + file.errorString().toStdString()};
    }
    file.write(QByteArray::fromStdString(text));
    if (!file.commit()) {
        return {"could not write " + entry_.string() + ": " + file.errorString().toStdString()};
    }
    return {};
}

LoginItemResult XdgAutostart::unregisterApp() {
    std::error_code error;
    std::filesystem::remove(entry_, error);
    if (error) {
        return {"could not remove " + entry_.string() + ": " + error.message()};
    }
    return {};
}

}  // namespace quillmoor::linuxdesktop
