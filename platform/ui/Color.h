/*
 * A plain value type for tinting: it blends, multiplies and compares colours channel by channel,
 * and converts a channel to a byte.
 */
#pragma once
// A colour with float channels in 0..1 (values outside are kept; the renderer clamps).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    // Leaving out alpha gives an opaque colour, whereas the default constructor gives a fully
    // transparent one.
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(const Color& from, const Color& to, float t) {
        // Only t is limited: t = 3 returns `to`, but channels outside 0..1 are blended as they
        // are.
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // 8-bit channel, clamped and rounded.
    static std::uint8_t ToByte(float channel) {
        // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace ui
