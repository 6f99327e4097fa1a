// One generated sprite atlas: a single image and the named rectangles inside it. Sizes are
// recorded in the units the sprite is shown in (world units or canvas reference units), so a
// sprite drawn at its natural size maps one texture pixel to one window pixel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/art/PixelImage.h"

namespace Platform::Art {

struct ArtSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels inside the atlas image
    float unitsWide = 0, unitsHigh = 0;       // natural size where it is shown
};

enum class ArtSpace { WORLD, CANVAS };

class ArtAtlas final {
public:
    std::string name;
    ArtSpace space = ArtSpace::WORLD;
    float pixelsPerUnit = 1;  // the scale the pixels were made for
    PixelImage image;
    std::vector<ArtSprite> sprites;

    const ArtSprite* Find(const std::string& spriteName) const;
};

}  // namespace Platform::Art
