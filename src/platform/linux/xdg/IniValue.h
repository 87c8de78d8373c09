#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmoor::linuxdesktop {

// A stored setting: text, a bool or data.
using IniValue = std::variant<std::string, bool, std::vector<std::uint8_t>>;

// The text after "key=" for `value` in the form QSettings (IniFormat) writes, so that every
// version of Quillmoor reads what another wrote: a bool is "true" or "false"; text starting
// with "@" gets a second "@"; data is "@ByteArray(...)" with each byte from 0x7f up as
// "\xNN"; control characters, '"' and '\' are escaped with a backslash; a value holding ';',
// ',' or '=', or starting or ending with a space, is put in double quotes.
std::string iniText(const IniValue& value);

// The value of the text after "key=", read the way QSettings reads it (quotes dropped, the
// escapes above and octal "\NNN" undone) and also in the plain form people write by hand
// (`@ByteArray({"a":1,"b":2})`, whose commas QSettings would read as a list). "true" and
// "false" are bools. None for a form Quillmoor never stores (another "@Type(...)").
std::optional<IniValue> iniValue(std::string_view text);

}  // namespace quillmoor::linuxdesktop
