// Shapes are true distances, so the distance at an 8-pixel tile's centre bounds the whole tile: tiles wholly
// outside are skipped and those wholly inside filled without per-pixel work.
#include "platform/art/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Art {

namespace {

// Shapes are 1-Lipschitz (true distances, and mins and maxes of them), so the distance at a
// tile's centre bounds it over the whole tile: tiles wholly outside are skipped and tiles wholly
// inside need no per-pixel distance. This keeps start-up painting fast at phone resolutions.
constexpr int TILE = 8;
constexpr float TILE_REACH = TILE * 0.7072f + 1.0f;  // half diagonal, plus the soft edge

template <typename Visit>
void ForEachTile(const PixelImage& image, Visit visit) {
    for (int ty = 0; ty < image.Height(); ty += TILE)
        for (int tx = 0; tx < image.Width(); tx += TILE)
            visit(tx, ty, std::min(tx + TILE, image.Width()), std::min(ty + TILE, image.Height()));
}

}  // namespace

void Painter::Fill(PixelImage& image, const Distance& shape, const Paint& paint) {
    ForEachTile(image, [&](int x0, int y0, int x1, int y1) {
        const float centre = shape((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        if (centre > TILE_REACH) return;
        const bool inside = centre < -TILE_REACH;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float coverage = inside ? 1.0f : std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
                if (coverage > 0.0f) image.Blend(x, y, paint(px, py), coverage);
            }
        }
    });
}

void Painter::Fill(PixelImage& image, const Distance& shape, Rgba colour) {
    Fill(image, shape, [colour](float, float) { return colour; });
}

void Painter::Glow(PixelImage& image, const Distance& shape, Rgba colour, float radius) {
    ForEachTile(image, [&](int x0, int y0, int x1, int y1) {
        const float centre = shape((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        if (centre - TILE_REACH >= radius || centre + TILE_REACH <= 0.0f) return;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float d = shape(x + 0.5f, y + 0.5f);
                if (d <= 0.0f || d >= radius) continue;
                const float t = 1.0f - d / radius;
                image.Blend(x, y, colour, t * t);
            }
        }
    });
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
