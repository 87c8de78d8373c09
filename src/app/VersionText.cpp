/*
 * Builds the translated version line from an info dictionary, and makes such a dictionary from the
 * build's version macros. Both directions use the same two keys, so what the build writes is what
 * the text reads.
 */
#include "app/VersionText.h"

#include <QCoreApplication>
#include <QString>

namespace quillmoor::app {

namespace {
std::string stringOr(const std::optional<InfoDictionary>& info, std::string_view key,
                     std::string fallback) {
    if (!info) {
        return fallback;
    }
    const auto it = info->find(key);
    if (it == info->end()) {
        return fallback;
    }
    // get_if gives null for a value of another type, where std::get would throw.
    if (const auto* text = std::get_if<std::string>(&it->second)) {
        return *text;
    }
    return fallback;
}
}  // namespace

std::string versionText(const std::optional<InfoDictionary>& info) {
    // Passing both values to one arg() call fills the markers in a single pass, so a "%2" inside
    // the first value is not replaced.
    return QCoreApplication::translate("About", "Version %1 (%2)")
        .arg(QString::fromStdString(stringOr(info, shortVersionKey, "1.0")),
             QString::fromStdString(stringOr(info, buildVersionKey, "1")))
        .toStdString();
}

InfoDictionary buildInfoDictionary() {
    return InfoDictionary{{std::string(shortVersionKey), std::string(QUILLMOOR_VERSION_SHORT)},
                          {std::string(buildVersionKey), std::string(QUILLMOOR_VERSION_BUILD)}};
}

}  // namespace quillmoor::app
