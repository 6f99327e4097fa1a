// A 3D vector of floats: positions and scales. z is carried (the game measures 3D distances and
// keeps z in positions) but drawing uses only x and y.
#pragma once

#include <cmath>

#include "engine/Vector2.h"

namespace Platform {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }

    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

}  // namespace Platform
