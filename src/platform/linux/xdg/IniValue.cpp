/*
 * Turns a setting into the text after "key=" and back, with no state between calls. iniText()
 * builds the form for the value's type and passes strings and data through escaped(). iniValue()
 * goes the other way: unescaped() drops quotes and resolves escapes into units, and only then is
 * the type chosen from how the units begin and end. The units remember which bytes stood raw in
 * the file, because text copies those as they are but encodes escaped codes as UTF-8. A change to
 * one direction needs its match in the other.
 */
#include "platform/linux/xdg/IniValue.h"

#include <utility>

namespace quillmoor::linuxdesktop {

namespace {
constexpr std::string_view byteArrayPrefix = "@ByteArray(";

bool isHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The control characters QSettings writes as a backslash and a letter.
constexpr std::pair<char, char> controlEscapes[] = {
    {'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}};

// The letter that stands for control character `c`, or 0.
char escapeLetter(unsigned char c) {
    for (const auto& [control, letter] : controlEscapes) {
        if (static_cast<unsigned char>(control) == c) {
            return letter;
        }
    }
    // 0 can mean "no letter" and, in the reverse lookup, "no control" because the table has no
    // NUL; escaped() writes that one itself.
    return 0;
}

// The control character that letter `c` stands for after a backslash, or 0.
char escapedControl(unsigned char c) {
    for (const auto& [control, letter] : controlEscapes) {
        if (static_cast<unsigned char>(letter) == c) {
            return control;
        }
    }
    return 0;
}

std::string hex(unsigned value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // Runs at least once, so 0 gives "0". There is no padding: 0x0a gives "a" and 0x1f gives "1f".
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

// QSettings' escaping of one value's text. In data every byte from 0x7f up is escaped; in
// text such bytes are UTF-8 and stay as they are.
std::string escaped(std::string_view text, bool data) {
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;  // a digit after "\xNN" or "\0" would join its number
    for (const char raw : text) {
        const auto c = static_cast<unsigned char>(raw);
        if (c == ';' || c == ',' || c == '=') {
            needsQuotes = true;
        }
        // The byte 0x01 followed by "ab" becomes "\x1\x61\x62": a plain "a" would read back as
        // part of \x1a. The flag stays set here, since this escape too ends in a number that the
        // next digit would join.
        if (escapeNextIfDigit && isHexDigit(c)) {
            out += "\\x" + hex(c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
            case '\0':
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case '"':
            case '\\':
                out += '\\';
                out += raw;
                break;
            default:
                if (const char letter = escapeLetter(c); letter != 0) {
                    out += '\\';
                    out += letter;
                } else if (c <= 0x1f || (c >= 0x7f && data)) {
                    out += "\\x" + hex(c);
                    escapeNextIfDigit = true;
                } else {
                    out += raw;
                }
        }
    }
    // The reader strips spaces outside quotes, so those at the ends need them; tabs are already
    // "\t" here. The quotes are added last so that they are not escaped themselves.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out = '"' + out + '"';
    }
    return out;
}

// One unit of unescaped text: a character by its code, or a byte of the file as it stood.
struct Unit {
    std::uint32_t code;
    bool rawByte;
};

std::vector<Unit> unescaped(std::string_view text) {
    // Spaces outside quotes at either end are not part of the value.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // QSettings puts a value in quotes whole and escapes every other '"'; a value that does not
    // start with one was written by hand, and its quotes are its own.
    const bool quoted = !text.empty() && text.front() == '"';
    std::vector<Unit> units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Drops only bare quotes: in "a\"b" the inner one comes through the backslash branch below
        // and stays.
        if (c == '"' && quoted) {
            continue;
        }
        if (c != '\\' || i + 1 == text.size()) {
            units.push_back({c, c >= 0x80});
            continue;
        }
        const auto next = static_cast<unsigned char>(text[++i]);
        switch (next) {
            case 'x': {
                std::uint32_t code = 0;
                // Takes as many digits as follow, not just two. Stopping once the code passes
                // 0x10ffff keeps the next multiplication within 32 bits.
                while (i + 1 < text.size() && isHexDigit(text[i + 1]) && code <= 0x10ffff) {
                    const char d = text[++i];
                    // Setting bit 0x20 makes a letter lower case, so "1F" gives 1 * 16 + 15 = 31.
                    code = code * 16 +
                           static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                }
                units.push_back({code, false});
                break;
            }
            default:
                if (const char control = escapedControl(next); control != 0) {
                    units.push_back({static_cast<unsigned char>(control), false});
                } else if (next >= '0' && next <= '7') {
                    // Also reads the "\0" that escaped() writes. "\101" goes 1, 8, 65 and gives
                    // "A".
                    std::uint32_t code = next - '0';
                    while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7' &&
                           code <= 0x10ffff) {
                        code = code * 8 + static_cast<std::uint32_t>(text[++i] - '0');
                    }
                    units.push_back({code, false});
                } else {
                    // The backslash is dropped; a UTF-8 byte after it stays raw, like the bytes
                    // that follow it.
                    units.push_back({next, next >= 0x80});  // \" \' \? \\ and the rest
                }
        }
    }
    return units;
}

// Each byte after the first carries six bits: 0xe9 gives 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29).
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | ((code >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}
}  // namespace

std::string iniText(const IniValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag ? "true" : "false";
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Without the second "@", the string "@ByteArray(x)" would come back as data, and "@home"
        // as no value at all.
        return escaped(!text->empty() && text->front() == '@' ? "@" + *text : *text, false);
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
    std::string text(byteArrayPrefix);
    text.append(bytes.begin(), bytes.end());
    text += ')';
    return escaped(text, true);
}

std::optional<IniValue> iniValue(std::string_view text) {
    const std::vector<Unit> units = unescaped(text);
    const auto startsWith = [&units](std::string_view prefix) {
        if (units.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (units[i].rawByte || units[i].code != static_cast<unsigned char>(prefix[i])) {
                return false;
            }
        }
        return true;
    };
    // Only the last unit has to be ")", so the data may hold others. The prefix ends in "(", so
    // the closing unit is never part of it, and "@ByteArray()" gives empty data.
    if (startsWith(byteArrayPrefix) && !units.back().rawByte && units.back().code == ')') {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = byteArrayPrefix.size(); i + 1 < units.size(); ++i) {
            // Raw or escaped, a unit becomes one byte; of a larger code the low eight bits are
            // kept, so 0x1ff gives 0xff.
            bytes.push_back(static_cast<std::uint8_t>(units[i].code & 0xff));
        }
        return bytes;
    }
    const bool escapedAt = startsWith("@@");
    if (startsWith("@") && !escapedAt) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = escapedAt ? 1 : 0; i < units.size(); ++i) {
        // The raw bytes 0xc3 0xa9 are copied as they stand, while "\xe9" is encoded to the same
        // two bytes.
        if (units[i].rawByte) {
            out += static_cast<char>(units[i].code);
        } else {
            appendUtf8(out, units[i].code);
        }
    }
    // Compared after quotes and escapes are gone, so "true" in quotes is a bool too; "True" stays
    // a string.
    if (out == "true" || out == "false") {
        return out == "true";
    }
    return IniValue(std::in_place_type<std::string>, std::move(out));
}

}  // namespace quillmoor::linuxdesktop
