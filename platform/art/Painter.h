// CPU drawing routines for the generated art. Shapes are signed distance functions in pixels
// (negative inside), so every edge is anti-aliased the same way and shapes combine freely:
// a rounded cell, a ring, a star and a glow are all one Fill or Glow over a distance.
#pragma once

#include <functional>

#include "platform/art/PixelImage.h"

namespace Platform::Art {

class Painter final {
public:
    using Distance = std::function<float(float x, float y)>;
    using Paint = std::function<Rgba(float x, float y)>;

    /// Paints every pixel whose centre lies inside the shape, with a one-pixel soft edge.
    static void Fill(PixelImage& image, const Distance& shape, const Paint& paint);
    static void Fill(PixelImage& image, const Distance& shape, Rgba colour);
    /// A soft halo outside the shape fading to nothing at `radius` pixels from its edge.
    static void Glow(PixelImage& image, const Distance& shape, Rgba colour, float radius);

    // Distances, all in pixels, centre (cx, cy).
    static float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
    static float Circle(float x, float y, float cx, float cy, float radius);
    /// A star with `points` tips, tip radius `outer` and valley radius `inner`, a tip pointing up.
    static float Star(float x, float y, float cx, float cy, float outer, float inner, int points);
    /// The edge of shape d as a band `width` pixels wide.
    static float Ring(float d, float width) { return (d < 0 ? -d : d) - width * 0.5f; }

    /// A vertical gradient from `top` at y0 to `bottom` at y1.
    static Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);
};

}  // namespace Platform::Art
