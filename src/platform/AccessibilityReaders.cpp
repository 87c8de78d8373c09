/*
 * Turns the service's loosely typed answers into optionals of the type a caller wants. Each read
 * goes through one template that folds a failed call and an unexpected type into an empty result.
 * Packed values get a second check for point or size, and a frame is put together from two such
 * reads.
 */
#include "platform/AccessibilityReaders.h"

namespace quillmoor {

namespace {
template <typename T>
std::optional<T> readAlternative(Accessibility& ax, const AXUIElement& element,
                                 std::string_view name) {
    auto result = ax.copyAttributeValue(element, name);
    if (!result.ok()) {
        return std::nullopt;
    }
    if (auto* value = std::get_if<T>(&result.value)) {
        // The result is a local, so a string or element list can be moved out rather than copied.
        return std::move(*value);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> readStringAttribute(Accessibility& ax, const AXUIElement& element,
                                               std::string_view name) {
    return readAlternative<std::string>(ax, element, name);
}

std::vector<AXUIElement> readElementArrayAttribute(Accessibility& ax, const AXUIElement& element,
                                                   std::string_view name) {
    // A failed read and an element without children look the same to the caller.
    return readAlternative<std::vector<AXUIElement>>(ax, element, name)
        .value_or(std::vector<AXUIElement>{});
}

std::optional<AXValue> readValueAttribute(Accessibility& ax, const AXUIElement& element,
                                          std::string_view name, AXValueType type) {
    auto value = readAlternative<AXValue>(ax, element, name);
    // A point and a size arrive as the same alternative, so a size answered for "AXPosition" is
    // only caught here. The std::get calls in readPosition and readSize rely on this check.
    if (!value || axValueType(*value) != type) {
        return std::nullopt;
    }
    return value;
}

std::optional<Point> readPosition(Accessibility& ax, const AXUIElement& element) {
    const auto value = readValueAttribute(ax, element, ax::position, AXValueType::cgPoint);
    return value ? std::optional<Point>(std::get<Point>(*value)) : std::nullopt;
}

std::optional<Size> readSize(Accessibility& ax, const AXUIElement& element) {
    const auto value = readValueAttribute(ax, element, ax::size, AXValueType::cgSize);
    return value ? std::optional<Size>(std::get<Size>(*value)) : std::nullopt;
}

// Position and size come from separate calls, so an element that changes in between can yield a
// mixed frame.
std::optional<Rect> readFrame(Accessibility& ax, const AXUIElement& element) {
    const auto position = readPosition(ax, element);
    if (!position) {
        return std::nullopt;
    }
    const auto size = readSize(ax, element);
    if (!size) {
        return std::nullopt;
    }
    return Rect{*position, *size};
}

}  // namespace quillmoor
