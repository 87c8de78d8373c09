#include "platform/linux/XdgAutostart.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <string_view>
#include <system_error>

#include "platform/linux/XdgPaths.h"

namespace quillmoor::linuxdesktop {

std::filesystem::path XdgAutostart::defaultEntryPath() {
    return configHome() / "autostart" / "quillmoor.desktop";
}

XdgAutostart::XdgAutostart(std::filesystem::path entry, std::filesystem::path executable)
    : entry_(std::move(entry)), executable_(std::move(executable)) {}

LoginItemStatus XdgAutostart::status() {
    std::error_code error;
    return std::filesystem::is_regular_file(entry_, error) ? LoginItemStatus::enabled
                                                           : LoginItemStatus::notRegistered;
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
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quillmoor\n"
        "Comment=Moves notification banners to the place you chose\n"
        "Exec=" +
        *exec +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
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
