// Two passes: the first places the sprites tallest first on shelves and so finds the height, the second
// paints them into an image of that height.
#include "platform/art/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace Platform::Art {

const ArtSprite* ArtAtlas::Find(const std::string& spriteName) const {
    for (const ArtSprite& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

void AtlasPacker::Add(std::string name, PixelImage image, float unitsWide, float unitsHigh) {
    _entries.push_back({std::move(name), std::move(image), unitsWide, unitsHigh});
}

void AtlasPacker::Pack(ArtAtlas& atlas, int maxWidth) const {
    std::vector<std::size_t> order(_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return _entries[a].image.Height() > _entries[b].image.Height();
    });
    int width = GAP;
    for (const Entry& e : _entries) width = std::max(width, e.image.Width() + 2 * GAP);
    width = std::max(width, std::min(maxWidth, 1024));

    // First pass places, second pass paints once the final height is known.
    std::vector<ArtSprite> placed(_entries.size());
    int x = GAP, y = GAP, shelf = 0;
    for (std::size_t i : order) {
        const Entry& e = _entries[i];
        if (x + e.image.Width() + GAP > width) {
            x = GAP;
            y += shelf + GAP;
            shelf = 0;
        }
        placed[i] = {e.name, x, y, e.image.Width(), e.image.Height(), e.unitsWide, e.unitsHigh};
        x += e.image.Width() + GAP;
        shelf = std::max(shelf, e.image.Height());
    }
    atlas.image = PixelImage(width, y + shelf + GAP);
    for (std::size_t i = 0; i < _entries.size(); ++i)
        atlas.image.Paste(_entries[i].image, placed[i].x, placed[i].y);
    atlas.sprites = std::move(placed);
}

}  // namespace Platform::Art
