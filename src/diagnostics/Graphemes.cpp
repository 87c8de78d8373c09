#include "diagnostics/Graphemes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillmoor {

namespace {

// Grapheme_Cluster_Break values; `other` is every code point the tables do not list.
enum class Gcb : std::uint8_t {
    other,
    cr,
    lf,
    control,
    extend,
    zwj,
    regionalIndicator,
    prepend,
    spacingMark,
    l,
    v,
    t,
    lv,
    lvt,
};

struct BreakRange {
    char32_t first;
    char32_t last;
    Gcb value;
};

struct CodeRange {
    char32_t first;
    char32_t last;
};

#include "diagnostics/GraphemeBreakTables.inc"

constexpr char32_t replacementCharacter = 0xFFFD;

struct Decoded {
    char32_t codePoint;
    std::size_t length;  // bytes taken, at least 1
};

// One code point from the front of non-empty `text`, or U+FFFD for a maximal ill-formed
// subpart (Unicode 15, section 3.9, "U+FFFD Substitution of Maximal Subparts").
Decoded decodeFront(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            secondLow = 0xA0;  // no overlong forms
        if (lead == 0xED)
            secondHigh = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0)
            secondLow = 0x90;  // no overlong forms
        if (lead == 0xF4)
            secondHigh = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {replacementCharacter, 1};  // a continuation byte or C0, C1, F5..FF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) {
            return {replacementCharacter, i};
        }
        const unsigned char b = byte(i);
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (b < low || b > high) {
            return {replacementCharacter, i};
        }
        value = (value << 6) | (b & 0x3Fu);
    }
    return {value, length};
}

Gcb breakProperty(char32_t c) {
    if (c >= 0xAC00 && c <= 0xD7A3) {
        return (c - 0xAC00) % 28 == 0 ? Gcb::lv : Gcb::lvt;
    }
    if (c >= 0x20 && c < 0x7F) {
        return Gcb::other;  // printable ASCII, the common case
    }
    const auto* end = std::end(breakRanges);
    const auto* it = std::upper_bound(std::begin(breakRanges), end, c,
                                      [](char32_t v, const BreakRange& r) { return v < r.first; });
    if (it == std::begin(breakRanges)) {
        return Gcb::other;
    }
    --it;
    return c <= it->last ? it->value : Gcb::other;
}

bool isExtendedPictographic(char32_t c) {
    if (c < 0xA9) {
        return false;
    }
    const auto* end = std::end(pictographicRanges);
    const auto* it = std::upper_bound(std::begin(pictographicRanges), end, c,
                                      [](char32_t v, const CodeRange& r) { return v < r.first; });
    if (it == std::begin(pictographicRanges)) {
        return false;
    }
    --it;
    return c <= it->last;
}

bool isPrintableAscii(char c) {
    return c >= 0x20 && c < 0x7F;
}

bool isControlLike(Gcb p) {
    return p == Gcb::control || p == Gcb::cr || p == Gcb::lf;
}

// Walks the text one code point at a time and says where the clusters end.
class Segmenter {
  public:
    explicit Segmenter(std::string_view text) : text_(text) {}

    // The byte offset where the next cluster ends (text size at the end); `pos` must be a
    // cluster boundary this segmenter gave out (0 at first).
    std::size_t nextBoundary(std::size_t pos) {
        if (pos >= text_.size()) {
            return text_.size();
        }
        // Fast path: printable ASCII followed by printable ASCII (or the end) always breaks,
        // since neither side can be a control, mark, joiner, prepend or jamo.
        if (isPrintableAscii(text_[pos]) &&
            (pos + 1 == text_.size() || isPrintableAscii(text_[pos + 1]))) {
            return pos + 1;
        }
        Decoded first = decodeFront(text_.substr(pos));
        Gcb prev = breakProperty(first.codePoint);
        // GB11: an Extended_Pictographic followed by Extend* (then a ZWJ) so far.
        bool pictographicRun = isExtendedPictographic(first.codePoint);
        bool pictographicZwj = false;
        // GB12/GB13: regional indicators since the cluster start (always within this cluster).
        int regionalCount = prev == Gcb::regionalIndicator ? 1 : 0;
        pos += first.length;
        while (pos < text_.size()) {
            const Decoded next = decodeFront(text_.substr(pos));
            const Gcb cur = breakProperty(next.codePoint);
            const bool curPictographic = isExtendedPictographic(next.codePoint);
            if (breaksBetween(prev, cur, curPictographic, pictographicZwj, regionalCount)) {
                return pos;
            }
            // Track GB11's state across the join.
            if (curPictographic) {
                pictographicRun = true;
                pictographicZwj = false;
            } else if (cur == Gcb::extend && pictographicRun && !pictographicZwj) {
                // still Extended_Pictographic Extend*
            } else if (cur == Gcb::zwj && pictographicRun && !pictographicZwj) {
                pictographicZwj = true;
            } else {
                pictographicRun = false;
                pictographicZwj = false;
            }
            regionalCount = cur == Gcb::regionalIndicator ? regionalCount + 1 : 0;
            prev = cur;
            pos += next.length;
        }
        return pos;
    }

  private:
    static bool breaksBetween(Gcb prev, Gcb cur, bool curPictographic, bool pictographicZwj,
                              int regionalCount) {
        if (prev == Gcb::cr && cur == Gcb::lf)
            return false;  // GB3
        if (isControlLike(prev) || isControlLike(cur))
            return true;  // GB4, GB5
        if (prev == Gcb::l &&
            (cur == Gcb::l || cur == Gcb::v || cur == Gcb::lv || cur == Gcb::lvt)) {
            return false;  // GB6
        }
        if ((prev == Gcb::lv || prev == Gcb::v) && (cur == Gcb::v || cur == Gcb::t)) {
            return false;  // GB7
        }
        if ((prev == Gcb::lvt || prev == Gcb::t) && cur == Gcb::t)
            return false;  // GB8
        if (cur == Gcb::extend || cur == Gcb::zwj)
            return false;  // GB9
        if (cur == Gcb::spacingMark)
            return false;  // GB9a
        if (prev == Gcb::prepend)
            return false;  // GB9b
        if (prev == Gcb::zwj && pictographicZwj && curPictographic)
            return false;  // GB11
        if (prev == Gcb::regionalIndicator && cur == Gcb::regionalIndicator &&
            regionalCount % 2 == 1) {
            return false;  // GB12, GB13
        }
        return true;  // GB999
    }

    std::string_view text_;
};

}  // namespace

std::size_t graphemePrefixLength(std::string_view text, std::size_t count) {
    Segmenter segmenter(text);
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
        pos = segmenter.nextBoundary(pos);
    }
    return pos;
}

std::string_view firstGraphemes(std::string_view text, std::size_t count) {
    return text.substr(0, graphemePrefixLength(text, count));
}

std::size_t graphemeCount(std::string_view text) {
    Segmenter segmenter(text);
    std::size_t pos = 0;
    std::size_t n = 0;
    while (pos < text.size()) {
        pos = segmenter.nextBoundary(pos);
        ++n;
    }
    return n;
}

const char* graphemeUnicodeVersion() {
    return unicodeVersion;
}

}  // namespace quillmoor
