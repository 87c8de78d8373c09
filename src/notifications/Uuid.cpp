/*
 * Draws sixteen random bytes, overwrites the bits that mark version and variant, and renders the
 * result as hyphenated hexadecimal text. The random engine belongs to the calling thread, so
 * several threads can make identifiers at once without a lock.
 */
#include "notifications/Uuid.h"

#include <array>
#include <cstdint>
#include <random>

namespace quillmoor {

namespace {
// Seeded once per thread from the system's entropy source; identifiers need to be unique,
// not secret.
std::mt19937_64& generator() {
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}
}  // namespace

std::string makeUuidString() {
    std::array<std::uint8_t, 16> bytes{};
    std::uniform_int_distribution<unsigned> byte(0, 255);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(byte(generator()));
    }
    // Only the high nibble is replaced, so 0xB7 becomes 0x47 and prints as "47".
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // 32 digits and 4 hyphens, so the text never has to grow.
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace quillmoor
