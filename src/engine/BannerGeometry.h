#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace quillmoor {

// Where a banner sits inside its host window and how large it is.
struct BannerGeometry {
    double insetFromRight = 0;  // host's right edge minus the banner's right edge
    double insetFromTop = 0;    // banner's top edge minus the host's top edge
    Size size;

    friend bool operator==(const BannerGeometry&, const BannerGeometry&) = default;
};

// Used until a banner has been seen.
inline constexpr BannerGeometry defaultBannerGeometry{16, 0, Size{356, 76}};

// The stored form: compact UTF-8 JSON {"insetFromRight":r,"insetFromTop":t,"size":[w,h]}.
// None when a number is not finite, which JSON cannot hold.
std::optional<std::vector<std::uint8_t>> encodeBannerGeometry(const BannerGeometry& geometry);

// Reads the stored form back, members in any order; none unless all three members are present
// with the right types ("size" exactly two numbers) and every number is finite.
std::optional<BannerGeometry> decodeBannerGeometry(const std::vector<std::uint8_t>& data);

}  // namespace quillmoor
