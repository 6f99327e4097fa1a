// A 2D affine transform (rotation about the view axis, scale, translation) as a 2x3 matrix:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty. Composes the scene tree's local transforms.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/Vector2.h"

namespace Platform {

struct Matrix2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    /// Translate * rotate(degrees, counter-clockwise) * scale.
    static Matrix2D TRS(Vector2 translation, float degrees, Vector2 scale) {
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
    }
    Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    /// The inverse; all zeros when singular (a zero scale), so every point maps to the origin.
    Matrix2D Inverse() const {
        const float det = Determinant();
        if (det == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        const float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    /// Rotation of the x axis in degrees, counter-clockwise.
    float RotationDegrees() const { return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>; }
    Vector2 Scale() const {
        const float sx = std::sqrt(a * a + b * b);
        const float sy = Determinant() / (sx == 0.0f ? 1.0f : sx);
        return {sx, sy};
    }
};

}  // namespace Platform
