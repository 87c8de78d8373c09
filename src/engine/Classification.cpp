#include "engine/Classification.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AccessibilityReaders.h"

namespace quillmoor {

namespace {

struct QueueEntry {
    AXUIElement element;
    int depth;
};

bool isBannerSubrole(std::string_view subrole) {
    return subrole.starts_with(bannerSubrolePrefix) &&
           !subrole.ends_with(bannerSubroleExcludedSuffix);
}

// The union of a list of rects, folded from the first.
struct RectUnion {
    std::optional<Rect> rect;
    void add(const Rect& r) { rect = rect ? rectUnion(*rect, r) : r; }
};

}  // namespace

bool isBannerSized(const Rect& f, const Rect& h) {
    // Every comparison is false for NaN, so a non-finite value fails the test.
    return f.width() >= bannerMinWidth && f.width() <= bannerMaxWidth &&
           f.height() >= bannerMinHeight && f.height() <= bannerMaxHeight &&
           f.width() < bannerMaxHostFraction * h.width() &&
           f.height() < bannerMaxHostFraction * h.height() &&
           f.minY() - h.minY() < bannerTopHostFraction * h.height();
}

WindowKind classifyWindow(Accessibility& ax, const AXUIElement& window, const Rect& hostFrame) {
    std::vector<AXUIElement> children = readElementArrayAttribute(ax, window, ax::children);
    if (children.empty()) {
        return WindowKind::empty();
    }

    // The queue keeps every entry it was given up to position nodeBudget: an entry there ends
    // the walk as indeterminate and nothing behind it is ever examined, so a hostile tree that
    // lists millions of children (or itself, over and over) costs no more than the budget.
    constexpr std::size_t queueLimit = nodeBudget + 1;
    std::vector<QueueEntry> queue;
    const auto enqueue = [&](std::vector<AXUIElement>& elements, int depth) {
        for (AXUIElement& element : elements) {
            if (queue.size() >= queueLimit) {
                return;
            }
            queue.push_back(QueueEntry{std::move(element), depth});
        }
    };
    enqueue(children, 1);

    RectUnion banners;
    RectUnion fallback;
    bool sawWidget = false;

    for (std::size_t position = 0; position < queue.size(); ++position) {
        if (position >= nodeBudget) {
            return WindowKind::indeterminate();
        }
        // Taken out of the queue: appending children may move its storage.
        const AXUIElement element = std::move(queue[position].element);
        const int depth = queue[position].depth;

        const std::optional<std::string> identifier =
            readStringAttribute(ax, element, ax::identifier);
        if (identifier) {
            if (*identifier == widgetEditorButtonIdentifier) {
                return WindowKind::panel();
            }
            if (std::string_view(*identifier).starts_with(widgetIdentifierPrefix)) {
                sawWidget = true;
            }
        }

        const std::optional<std::string> subrole = readStringAttribute(ax, element, ax::subrole);
        if (subrole && isBannerSubrole(*subrole)) {
            if (const auto frame = readFrame(ax, element);
                frame && frame->width() > 0 && frame->height() > 0) {
                banners.add(*frame);
            }
            continue;  // a banner's own subtree is neither walked nor size-tested
        }

        if (depth <= sizeTestDepthLimit) {
            if (const auto frame = readFrame(ax, element);
                frame && isBannerSized(*frame, hostFrame)) {
                fallback.add(*frame);
            }
        }
        std::vector<AXUIElement> grandchildren =
            readElementArrayAttribute(ax, element, ax::children);
        enqueue(grandchildren, depth + 1);
    }

    if (banners.rect) {
        return WindowKind::banner(*banners.rect);
    }
    if (sawWidget) {
        return WindowKind::widgets();
    }
    if (fallback.rect) {
        return WindowKind::banner(*fallback.rect);
    }
    return WindowKind::unknown();
}

}  // namespace quillmoor
