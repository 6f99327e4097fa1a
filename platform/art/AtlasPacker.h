// Packs painted sprites into one atlas image, tallest first on shelves, with a gap of
// transparent pixels around each so filtered edges never bleed into a neighbour.
#pragma once

#include <string>
#include <vector>

#include "platform/art/ArtAtlas.h"

namespace Platform::Art {

class AtlasPacker final {
public:
    /// Adds a painted sprite; unitsWide/unitsHigh are its natural size where shown.
    void Add(std::string name, PixelImage image, float unitsWide, float unitsHigh);
    /// Lays every sprite out in an image at most maxWidth pixels wide and fills `atlas`.
    void Pack(ArtAtlas& atlas, int maxWidth = 2048) const;

    static constexpr int GAP = 2;

private:
    struct Entry {
        std::string name;
        PixelImage image;
        float unitsWide, unitsHigh;
    };
    std::vector<Entry> _entries;
};

}  // namespace Platform::Art
