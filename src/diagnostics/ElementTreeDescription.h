#pragma once

#include <cstddef>
#include <string>

#include "platform/Accessibility.h"

namespace quillmoor {

// Budget of one description: at most this many elements are described.
inline constexpr int treeNodeLimit = 400;
// Children are read only for elements above this depth; the deepest lines are at this depth.
inline constexpr int treeDepthLimit = 8;
// Titles and descriptions show at most this many user-perceived characters.
inline constexpr std::size_t treeTextLimit = 40;

// The accessibility subtree of `root` as indented text for the debug log: one line per
// element in depth-first pre-order, two blanks of indentation per level, lines joined by line
// feeds. A line holds the role ("?" when unreadable), the subrole when readable (even empty),
// "id=" with a non-empty identifier, title="…" and desc="…" with the first 40 user-perceived
// characters of a non-empty title and description, and "frame=" with the frame's frameText.
// When all 400 elements of the budget were used, the line "… truncated at 400 nodes" ends
// the text. Only reads attributes; never fails, whatever the other process answers: a cyclic
// or endless tree stops at the budget or the depth limit.
std::string describeElementTree(Accessibility& ax, const AXUIElement& root);

}  // namespace quillmoor
