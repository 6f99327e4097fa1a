// An RGBA colour with float channels 0..1 (straight, not premultiplied alpha).
#pragma once

#include <cstdint>

namespace Platform {

// A constexpr colour value whose constructors and arithmetic leave channels unclamped, so sums and
// differences may pass outside 0..1 on the way; ToByte clamps when a channel is finally converted.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 8-bit channels, e.g. FromRgb8(124, 69, 8).
    static constexpr Color FromRgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // The operators treat alpha like the other channels, so a + (b - a) * k blends opacity too,
    // and scaling a colour also fades it; use WithAlpha to set alpha alone.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// A channel as 0..255, rounded and clamped.
    static constexpr std::uint8_t ToByte(float v) {
        const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5, then 128.
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace Platform
