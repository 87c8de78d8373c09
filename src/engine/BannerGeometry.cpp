/*
 * Converts a banner geometry to JSON bytes and back. Both directions require all four numbers to
 * be finite and otherwise return nullopt, as decoding also does for bytes of another shape.
 */
#include "engine/BannerGeometry.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace quillmoor {

namespace {
bool allFinite(const BannerGeometry& g) {
    return std::isfinite(g.insetFromRight) && std::isfinite(g.insetFromTop) &&
           std::isfinite(g.size.width) && std::isfinite(g.size.height);
}

std::optional<double> finiteNumber(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    const double value = it->get<double>();
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> encodeBannerGeometry(const BannerGeometry& geometry) {
    // JSON has no NaN or infinity: the library would write them as null, which decoding refuses.
    if (!allFinite(geometry)) {
        return std::nullopt;
    }
    // Insets 16 and 40 with size 350 by 80 give
    // {"insetFromRight":16.0,"insetFromTop":40.0,"size":[350.0,80.0]}.
    const nlohmann::json json = {
        {"insetFromRight", geometry.insetFromRight},
        {"insetFromTop", geometry.insetFromTop},
        {"size", {geometry.size.width, geometry.size.height}},
    };
    const std::string text = json.dump();
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<BannerGeometry> decodeBannerGeometry(const std::vector<std::uint8_t>& data) {
    // With exceptions off, malformed input gives a discarded value, which is not an object and so
    // fails the next test.
    const auto json = nlohmann::json::parse(data.begin(), data.end(), nullptr,
                                            /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto right = finiteNumber(json, "insetFromRight");
    const auto top = finiteNumber(json, "insetFromTop");
    const auto size = json.find("size");
    // The order matters: the end test guards the dereference, and the length test guards the
    // indexing.
    if (!right || !top || size == json.end() || !size->is_array() || size->size() != 2 ||
        !(*size)[0].is_number() || !(*size)[1].is_number()) {
        return std::nullopt;
    }
    BannerGeometry geometry{*right, *top, Size{(*size)[0].get<double>(), (*size)[1].get<double>()}};
    // The two size numbers were checked only for their type above.
    if (!allFinite(geometry)) {
        return std::nullopt;
    }
    return geometry;
}

}  // namespace quillmoor
