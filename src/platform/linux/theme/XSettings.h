#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::linuxdesktop {

// The string settings an X settings manager (xfsettingsd, mate-settings-daemon, gsd-xsettings)
// publishes in the _XSETTINGS_SETTINGS property of its selection's owner, by name
// ("Net/ThemeName" -> "Adwaita-dark"). Numbers and colours are read past, not kept. Null when
// the bytes are not such a property: cut short, a count or length reaching past the end, or an
// unknown kind of value; what the desktop then says is not known, rather than half of it.
std::optional<std::map<std::string, std::string>> xsettingsStrings(std::string_view bytes);

}  // namespace quillmoor::linuxdesktop
