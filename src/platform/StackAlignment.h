#pragma once

#include <optional>

namespace quillmoor {

// Where along one axis of a screen's visible frame the engine places what it moves.
enum class Alignment { start, middle, end };

// How the engine aligns banners within a screen's visible frame for the placement the user
// chose. A platform that moves a daemon's stack of banners as one keeps a stack that grows or
// shrinks aligned the same way, so that nothing about the placement is guessed from where
// the stack landed.
struct StackAlignment {
    Alignment horizontal = Alignment::end;
    // None: the daemon's own height is kept (banners in the row the daemon itself shows them
    // in), so a banner's height does not change where it goes.
    std::optional<Alignment> vertical;
    friend bool operator==(const StackAlignment&, const StackAlignment&) = default;
};

// Where a daemon shows its banners when nothing moves them: the corner of a screen's visible
// frame its stack stands in (or the middle of an edge, or the centre), along both axes.
// Daemons differ, and users set their own: top right is only the most common.
struct StackCorner {
    Alignment horizontal = Alignment::end;
    Alignment vertical = Alignment::start;
    friend bool operator==(const StackCorner&, const StackCorner&) = default;
};

}  // namespace quillmoor
