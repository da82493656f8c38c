#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace vuvad::test {

// Window tests run without a display unless one is given, and never make sound.
inline void UseHeadlessDevices() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    int DistanceTo(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    static Rgb Of(Color c) {
        auto to = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return {to(c.r), to(c.g), to(c.b)};
    }
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours within `tolerance` (summed over the channels): filtering and blending round a little.
inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 12) {
    if (actual.DistanceTo(expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// An RGBA picture, top row first, read with screen coordinates (origin bottom-left).
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Rgb At(float x, float y) const { return At(static_cast<int>(x), static_cast<int>(y)); }

    // Pixels inside `area` (screen pixels) within `tolerance` of `colour`.
    int CountNear(const Rect& area, Rgb colour, int tolerance) const {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && At(x, y).DistanceTo(colour) <= tolerance) ++n;
        return n;
    }

    // The share of the picture taken by its most common colour.
    double LargestColourShare() const {
        std::vector<std::uint32_t> keys;
        keys.reserve(rgba.size() / 4);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            keys.push_back((static_cast<std::uint32_t>(rgba[i]) << 16) | (static_cast<std::uint32_t>(rgba[i + 1]) << 8) | rgba[i + 2]);
        std::sort(keys.begin(), keys.end());
        std::size_t best = 0;
        for (std::size_t i = 0, j = 0; i < keys.size(); i = j) {
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            best = std::max(best, j - i);
        }
        return keys.empty() ? 1.0 : static_cast<double>(best) / static_cast<double>(keys.size());
    }
};

// The ink of `colour` forms an upright, unmirrored "L" (ink down the left and along the bottom,
// none at the top right): text that is flipped or mirrored fails. `box` gets the ink's bounds.
::testing::AssertionResult LooksLikeUprightL(const Picture& p, Rgb colour, Rect* box = nullptr);

// A PNG file as a picture; an empty picture when it cannot be read.
Picture LoadPng(const std::string& path);

}  // namespace vuvad::test
