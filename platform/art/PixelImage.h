// An RGBA image in memory that our art routines paint into before it becomes a texture. Channels
// are straight (not premultiplied) 8-bit values, laid out R, G, B, A per pixel, rows top to bottom,
// which is the byte order SDL calls RGBA32.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

/// A colour from 0xRRGGBB and an alpha of 0..255.
constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t a = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), a};
}

/// Linear blend of two colours, t in [0, 1] (0 gives a).
Rgba Mix(Rgba a, Rgba b, float t);
/// Scales the colour channels: f < 1 darkens, f > 1 lightens towards white.
Rgba Shade(Rgba c, float f);

class PixelImage final {
public:
    PixelImage() = default;
    PixelImage(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    Rgba At(int x, int y) const { return _pixels[static_cast<std::size_t>(y) * _width + x]; }
    void Set(int x, int y, Rgba c) { _pixels[static_cast<std::size_t>(y) * _width + x] = c; }
    /// Composites c over the pixel with extra coverage in [0, 1] ("over" with straight alpha).
    void Blend(int x, int y, Rgba c, float coverage);
    /// Copies another image in at (x, y); the source must fit.
    void Paste(const PixelImage& source, int x, int y);
    const std::uint8_t* Bytes() const { return &_pixels.data()->r; }
    int Pitch() const { return _width * 4; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgba> _pixels;
};

}  // namespace Platform::Art
