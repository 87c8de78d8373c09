#pragma once

#include <cstddef>
#include <string_view>

#include "engine/WindowKind.h"
#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace quillmoor {

// Classification examines at most this many queue entries of one window's subtree.
inline constexpr std::size_t nodeBudget = 6000;
// Elements up to this depth (the window's children are at depth 1) get the size test.
inline constexpr int sizeTestDepthLimit = 3;

// Identifier of the notification panel's widget editor button.
inline constexpr std::string_view widgetEditorButtonIdentifier = "widget-editor-button";
// Identifiers of widgets begin with this.
inline constexpr std::string_view widgetIdentifierPrefix = "widget";
// Subroles of banners begin with this and do not end with bannerSubroleExcludedSuffix.
inline constexpr std::string_view bannerSubrolePrefix = "AXNotificationCenter";
inline constexpr std::string_view bannerSubroleExcludedSuffix = "Window";

// Bounds of the size test (inclusive) and its fractions of the host (strict).
inline constexpr double bannerMinWidth = 240;
inline constexpr double bannerMaxWidth = 720;
inline constexpr double bannerMinHeight = 40;
inline constexpr double bannerMaxHeight = 480;
inline constexpr double bannerMaxHostFraction = 0.6;
inline constexpr double bannerTopHostFraction = 0.5;

// What a notification-centre window shows, from a breadth-first walk of its subtree (the
// window itself is not examined): `panel` as soon as an element has the identifier
// "widget-editor-button"; otherwise the union of the banner elements' frames (subrole
// "AXNotificationCenter…", not "…Window"), else `widgets` when an identifier begins "widget",
// else the union of the frames of elements at depth ≤ 3 that pass isBannerSized against
// `hostFrame`, else `unknown`. `empty` when the window has no readable children,
// `indeterminate` when the walk reaches its 6000th queue entry.
//
// Only reads attributes, two to five per examined entry, and keeps no state. Bounded whatever
// the other process answers: cyclic, deep or wide trees stop at the budget.
WindowKind classifyWindow(Accessibility& ax, const AXUIElement& window, const Rect& hostFrame);

// The size test of the fallback: 240 ≤ width ≤ 720, 40 ≤ height ≤ 480, both below 0.6 of the
// host's, and the element's top edge in the upper half of the host. Non-finite values fail.
bool isBannerSized(const Rect& element, const Rect& host);

}  // namespace quillmoor
