#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"

namespace quillmoor {

// Typed reads of accessibility attributes. A failed call, a missing value and a value of
// another type all read as absent; none of them is reported.

std::optional<std::string> readStringAttribute(Accessibility& ax, const AXUIElement& element,
                                               std::string_view name);

// The elements, or an empty list.
std::vector<AXUIElement> readElementArrayAttribute(Accessibility& ax, const AXUIElement& element,
                                                   std::string_view name);

// The packed value when it has the asked type, or none.
std::optional<AXValue> readValueAttribute(Accessibility& ax, const AXUIElement& element,
                                          std::string_view name, AXValueType type);

std::optional<Point> readPosition(Accessibility& ax, const AXUIElement& element);
std::optional<Size> readSize(Accessibility& ax, const AXUIElement& element);

// The element's frame from "AXPosition" and "AXSize", or none if either is absent.
std::optional<Rect> readFrame(Accessibility& ax, const AXUIElement& element);

}  // namespace quillmoor
