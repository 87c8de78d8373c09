#include "platform/linux/xdg/XdgAutostart.h"

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/linux/session/ApplicationId.h"
#include "platform/linux/xdg/BoundedFile.h"
#include "platform/linux/xdg/XdgPaths.h"

namespace quillmoor::linuxdesktop {

namespace {
// An entry holds a few short lines; anything larger is not one of ours.
constexpr std::uintmax_t maxEntryBytes = 64 * 1024;

// The keys of the [Desktop Entry] group of the desktop entry `text`, each with the text after
// "=" with the spaces around it dropped, as the desktop entry rules have it.
std::map<std::string, std::string, std::less<>> mainGroup(std::string_view text) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const QString line =
            QString::fromUtf8(text.data() + start, qsizetype(end - start)).trimmed();
        start = end + 1;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && !line.startsWith(QLatin1Char('#')) && equals >= 0) {
            keys.insert_or_assign(line.left(equals).trimmed().toStdString(),
                                  line.mid(equals + 1).trimmed().toStdString());
        }
    }
    return keys;
}

// The arguments of an Exec value: the string escapes (\s, \n, \t, \r, \\) undone, then split
// at spaces outside double quotes, inside which \", \`, \$ and \\ stand for the character;
// "%%" is "%". None when a quote is left open.
std::optional<std::vector<std::string>> execArguments(std::string_view value) {
    std::string line;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            line += value[i];
            continue;
        }
        const char next = value[++i];
        line += next == 's'   ? ' '
                : next == 'n' ? '\n'
                : next == 't' ? '\t'
                : next == 'r' ? '\r'
                              : next;
    }
    std::vector<std::string> arguments;
    std::optional<std::string> current;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (current) {
                arguments.push_back(std::move(*current));
                current.reset();
            }
            continue;
        }
        if (!current) {
            current.emplace();
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < line.size()) {
            *current += line[++i];
        } else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
            *current += line[++i];
        } else {
            *current += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (current) {
        arguments.push_back(std::move(*current));
    }
    return arguments;
}
}  // namespace

std::filesystem::path XdgAutostart::defaultEntryPath() {
    // The name earlier versions wrote: an entry users already have keeps working.
    return configHome() / "autostart" / "quillmoor.desktop";
}

XdgAutostart::XdgAutostart(std::filesystem::path entry, std::filesystem::path executable,
                           const DiagnosticSink& diagnostics)
    : entry_(std::move(entry)), executable_(std::move(executable)), diagnostics_(diagnostics) {}

const DiagnosticSink& XdgAutostart::noDiagnostics() {
    static const DiagnosticSink none;
    return none;
}

LoginItemStatus XdgAutostart::status() {
    const BoundedRead read = readBoundedFile(entry_, maxEntryBytes, "an autostart entry");
    if (read.outcome == BoundedRead::Outcome::refused) {
        if (diagnostics_) {
            diagnostics_(LogLevel::error, "the autostart entry " + entry_.string() + " " +
                                              read.refusal +
                                              "; it is left as it is, and Launch at Login shows "
                                              "as off");
        }
        return LoginItemStatus::notRegistered;
    }
    if (read.outcome == BoundedRead::Outcome::missing) {
        return LoginItemStatus::notRegistered;
    }
    const auto keys = mainGroup(read.text);
    const auto value = [&keys](std::string_view key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    // Only "true" and "false" are booleans.
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") {
        return LoginItemStatus::notRegistered;
    }
    return startsQuillmoor(value("Exec"), executable_) ? LoginItemStatus::enabled
                                                       : LoginItemStatus::notRegistered;
}

bool XdgAutostart::startsQuillmoor(std::string_view exec, const std::filesystem::path& executable) {
    const auto arguments = execArguments(exec);
    if (!arguments || arguments->empty()) {
        return false;
    }
    const std::filesystem::path program = arguments->front();
    std::error_code error;
    if (program.filename() != "quillmoor" && program != executable &&
        !(program.is_absolute() && std::filesystem::equivalent(program, executable, error))) {
        return false;
    }
    // Options and their words ("--placement center"); nothing a shell or another program
    // would take.
    return std::all_of(arguments->begin() + 1, arguments->end(), [](const std::string& argument) {
        return !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
            return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    });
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
    // Written afresh: an entry the desktop had switched off is switched on again. Something
    // at the path that is not a file (a FIFO, a link to a device) is left as it is.
    const BoundedRead present = readBoundedFile(entry_, maxEntryBytes, "an autostart entry");
    if (present.outcome == BoundedRead::Outcome::refused &&
        !std::filesystem::is_regular_file(entry_, error)) {
        return {"the autostart entry " + entry_.string() + " " + present.refusal +
                "; it is left as it is"};
    }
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
    // The program's own file: a link there is replaced, never written through.
    if (const auto failure = replaceFileAtomically(entry_, text, LinkHandling::replaceLink)) {
        return {"could not write the autostart entry: " + *failure};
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
