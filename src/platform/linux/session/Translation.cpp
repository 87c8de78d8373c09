/*
 * Looks up translations through Qt and fills numbered placeholders into text, copying everything
 * else unchanged.
 */
#include "platform/linux/session/Translation.h"

#include <QCoreApplication>

namespace quillmoor::linuxdesktop {

std::string translated(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

std::string filledIn(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // With the single argument "3", "%1 of %2" becomes "3 of %2". Only one digit is read, so
        // "%12" is the first argument followed by "2".
        if (c == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[at + 1] - '1');
            if (index < arguments.size()) {
                out += *(arguments.begin() + index);
                ++at;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace quillmoor::linuxdesktop
