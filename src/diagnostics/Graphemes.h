#pragma once

#include <cstddef>
#include <string_view>

namespace quillmoor {

// User-perceived characters (extended grapheme clusters, Unicode Standard Annex #29) of UTF-8
// text, by the rules GB3 to GB13 over the grapheme-break properties of the Unicode version
// below (the Indic-conjunct rule GB9c of later versions is not applied).
//
// Ill-formed UTF-8 is read as Unicode's recommended practice for U+FFFD substitution does:
// each maximal ill-formed subpart (a stray byte, or the valid start of a sequence cut short)
// counts as one U+FFFD, a character of its own kind "Other". So a cut never falls inside a
// sequence, well-formed or not, and no input is rejected.

// The byte length of the first `count` user-perceived characters of `text` (all of it when
// it has fewer). Always a boundary between whole code-point sequences.
std::size_t graphemePrefixLength(std::string_view text, std::size_t count);

// The first `count` user-perceived characters of `text`, as a view into it.
std::string_view firstGraphemes(std::string_view text, std::size_t count);

// The number of user-perceived characters of `text`.
std::size_t graphemeCount(std::string_view text);

// The Unicode version whose properties the segmentation uses.
const char* graphemeUnicodeVersion();

}  // namespace quillmoor
