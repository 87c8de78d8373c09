#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// The keys of a settings file's [General] group (QSettings' group for keys of no group, which
// is also where keys before any group belong), each with the text after its "=" as it stands
// (see IniValue for what the text means).
using IniTexts = std::map<std::string, std::string, std::less<>>;

// Both read the text line by line as QSettings does: "[name]" starts a group, a line starting
// with ';' or '#' is a comment, "key=value" is a key (spaces around the key dropped); other
// lines are kept and carry no key.

// The [General] keys of `text`; of a key given twice, the last.
IniTexts generalTexts(std::string_view text);

// `text` with the keys of `changes` set in [General]: the line of a key already there gets the
// new text after its "=", and a new key a line of its own after the group's last key (the
// group made at the end when missing). Every other byte, the user's comments, blank lines and
// order, stays as it was.
std::string withGeneralTexts(std::string_view text, const IniTexts& changes);

}  // namespace quillmoor::linuxdesktop
