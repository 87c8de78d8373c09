/*
 * Decodes the binary settings property in one pass from front to back. Reader holds a position in
 * the bytes that each successful read moves on, and a read that would pass the end gives nothing
 * instead. xsettingsStrings() takes the byte order first, then the header, then the settings one
 * after another, and gives up the whole result at the first read that fails.
 */
#include "platform/linux/theme/XSettings.h"

#include <cstdint>

namespace quillmoor::linuxdesktop {

namespace {
// Reads the property's fields in the byte order it names, never past its end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Must come before any 16- or 32-bit read, as those depend on the order set here. Three unused
    // bytes follow the order byte.
    bool setOrder() {
        const auto order = byte();
        if (!order || (*order != 0 && *order != 1)) {
            return false;
        }
        mostSignificantFirst_ = *order == 1;
        return skip(3);
    }

    std::optional<std::uint32_t> byte() { return number(1); }
    std::optional<std::uint32_t> card16() { return number(2); }
    std::optional<std::uint32_t> card32() { return number(4); }

    // `length` bytes, then the padding to the next multiple of four.
    std::optional<std::string_view> text(std::uint32_t length) {
        // Compared with what is left rather than by adding to at_, so a huge length cannot wrap
        // around; at_ never passes the size, so neither can the subtraction.
        if (length > bytes_.size() - at_) {
            return std::nullopt;
        }
        const std::string_view out = bytes_.substr(at_, length);
        at_ += length;
        // A length of 13 skips 3 bytes to reach 16; for 12 the outer remainder turns 4 into 0.
        if (!skip((4 - length % 4) % 4)) {
            return std::nullopt;
        }
        return out;
    }

    bool skip(std::size_t count) {
        if (count > bytes_.size() - at_) {
            return false;
        }
        at_ += count;
        return true;
    }

  private:
    std::optional<std::uint32_t> number(std::size_t size) {
        if (size > bytes_.size() - at_) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(bytes_[at_ + i]);
            // The bytes 01 02 give 258 most significant first (shifts 8 and 0) and 513 the other
            // way (shifts 0 and 8).
            const std::size_t shift = mostSignificantFirst_ ? 8 * (size - 1 - i) : 8 * i;
            value |= static_cast<std::uint32_t>(b) << shift;
        }
        at_ += size;
        return value;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool mostSignificantFirst_ = false;
};

enum Kind : std::uint32_t { integer = 0, string = 1, colour = 2 };
}  // namespace

std::optional<std::map<std::string, std::string>> xsettingsStrings(std::string_view bytes) {
    Reader in(bytes);
    if (!in.setOrder() || !in.card32()) {  // the serial
        return std::nullopt;
    }
    const auto count = in.card32();
    if (!count) {
        return std::nullopt;
    }
    std::map<std::string, std::string> strings;
    // Each setting takes at least 12 bytes, so a count beyond what the bytes can hold ends at
    // the first setting cut short rather than by counting.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto kind = in.byte();
        // An unused byte stands between kind and name length. A failed read here makes the ones
        // chained to it empty too, so one check below covers them all.
        const auto nameLength = in.skip(1) ? in.card16() : std::nullopt;
        const auto name = nameLength ? in.text(*nameLength) : std::nullopt;
        if (!kind || !name || !in.card32()) {  // the serial of its last change
            return std::nullopt;
        }
        switch (*kind) {
            case integer:
                if (!in.skip(4)) {
                    return std::nullopt;
                }
                break;
            case string: {
                const auto length = in.card32();
                const auto value = length ? in.text(*length) : std::nullopt;
                if (!value) {
                    return std::nullopt;
                }
                // Copied, as both are views into the caller's bytes. A name that comes twice keeps
                // its later value.
                strings[std::string(*name)] = std::string(*value);
                break;
            }
            case colour:
                if (!in.skip(8)) {
                    return std::nullopt;
                }
                break;
            default:
                // The size of an unknown kind's value is not known, so the next setting could not
                // be found.
                return std::nullopt;
        }
    }
    return strings;
}

}  // namespace quillmoor::linuxdesktop
