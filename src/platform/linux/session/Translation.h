#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// `source` in the user's language where a loaded translation has it under `context`, else as
// written. The translators' tool reads these calls, so both are string literals.
std::string translated(const char* context, const char* source);

// `text` with each %1 to %9 replaced by that argument, in one pass: an argument that holds
// "%2" itself (a path, a daemon's name) stays as it is. A number without an argument stays.
std::string filledIn(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace quillmoor::linuxdesktop
