// A 2D vector of floats: sizes, pivots, window and canvas points.
#pragma once

#include <cmath>

namespace Platform {

// A plain value type whose arithmetic works per component and returns new vectors; only += changes
// the object, and a default one is (0, 0).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    // Compares floats exactly, with no tolerance, so computed points that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

}  // namespace Platform
