#include "platform/art/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Art {

void Painter::Fill(PixelImage& image, const Distance& shape, const Paint& paint) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
            if (coverage > 0.0f) image.Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Painter::Fill(PixelImage& image, const Distance& shape, Rgba colour) {
    Fill(image, shape, [colour](float, float) { return colour; });
}

void Painter::Glow(PixelImage& image, const Distance& shape, Rgba colour, float radius) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            if (d <= 0.0f || d >= radius) continue;
            const float t = 1.0f - d / radius;
            image.Blend(x, y, colour, t * t);
        }
    }
}

float Painter::RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    radius = std::min({radius, halfW, halfH});
    const float qx = std::abs(x - cx) - halfW + radius;
    const float qy = std::abs(y - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Painter::Circle(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float Painter::Star(float x, float y, float cx, float cy, float outer, float inner, int points) {
    // Fold the plane into one wedge between a tip and a valley, then measure to that edge.
    const float sector = std::numbers::pi_v<float> / points;
    const float dx = x - cx, dy = cy - y;
    float angle = std::atan2(dx, dy);
    const float r = std::hypot(dx, dy);
    angle = std::fmod(std::abs(angle), 2.0f * sector);
    if (angle > sector) angle = 2.0f * sector - angle;
    const float px = r * std::sin(angle), py = r * std::cos(angle);
    const float ax = 0.0f, ay = outer;
    const float bx = inner * std::sin(sector), by = inner * std::cos(sector);
    const float ex = bx - ax, ey = by - ay;
    const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float dist = std::hypot(px - (ax + ex * t), py - (ay + ey * t));
    // Inside when on the centre's side of the tip-valley edge.
    const float side = (px - ax) * ey - (py - ay) * ex;
    return side > 0 ? -dist : dist;
}

Painter::Paint Painter::Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) { return Mix(top, bottom, (y - y0) / std::max(y1 - y0, 1.0f)); };
}

}  // namespace Platform::Art
