#pragma once

#include <QUrl>
#include <optional>
#include <string>

namespace quillmoor::app {

// The link a text names, when it parses as an absolute URL (a scheme and the rest); none for
// anything else, including empty text.
std::optional<QUrl> parseLink(const std::string& text);

}  // namespace quillmoor::app
