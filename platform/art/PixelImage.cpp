// Blend is "source over" on straight alpha: the result's alpha is worked out first and each channel divided
// by it, so painting onto transparent pixels keeps the source colour instead of darkening it.
#include "platform/art/PixelImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Platform::Art {

namespace {
// Rounds to nearest, then clamps before the narrowing cast, so 300 becomes 255 instead of wrapping
// to 44.
std::uint8_t Clamp8(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto lerp = [t](std::uint8_t x, std::uint8_t y) { return Clamp8(x + (y - x) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Rgba Shade(Rgba c, float f) {
    if (f <= 1.0f) return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a};
    // White borrows c's alpha so that Mix leaves alpha unchanged. With f = 1.25 a channel of 200
    // moves a quarter of the way to 255, giving 214; from f = 2 up the result is pure white.
    const Rgba white{255, 255, 255, c.a};
    return Mix(c, white, f - 1.0f);
}

PixelImage::PixelImage(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height) {
    assert(width >= 0 && height >= 0);
}

void PixelImage::Blend(int x, int y, Rgba c, float coverage) {
    // Pixels off the image are dropped, so a caller may paint past its edges.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    Rgba& d = _pixels[static_cast<std::size_t>(y) * _width + x];
    if (sa >= 1.0f) {
        d = c;
        return;
    }
    const float da = d.a / 255.0f;
    // sa is above zero here, so oa is too and the division below is defined. White at half
    // coverage over opaque black gives oa = 1 and channels of 128.
    const float oa = sa + da * (1.0f - sa);
    auto channel = [&](std::uint8_t s, std::uint8_t dst) {
        return Clamp8((s * sa + dst * da * (1.0f - sa)) / oa);
    };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), Clamp8(oa * 255.0f)};
}

// Replaces whole rows, alpha included, without compositing or the clipping Blend does.
void PixelImage::Paste(const PixelImage& source, int x, int y) {
    assert(x >= 0 && y >= 0 && x + source._width <= _width && y + source._height <= _height);
    for (int row = 0; row < source._height; ++row) {
        std::copy_n(&source._pixels[static_cast<std::size_t>(row) * source._width], source._width,
                    &_pixels[static_cast<std::size_t>(y + row) * _width + x]);
    }
}

}  // namespace Platform::Art
