/*
 * Turns text into a URL under strict parsing; "example.org/a" has no scheme and gives none.
 */
#include "app/Links.h"

namespace quillmoor::app {

std::optional<QUrl> parseLink(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (text.empty() || !url.isValid() || url.isRelative()) {
        return std::nullopt;
    }
    return url;
}

}  // namespace quillmoor::app
