// The cell pictures of the sprite atlas "block": "00" … "88" draw a cell standing on board
// column x, row y (the first digit is x), and "000" draws a cell in the tray. The 82 sprites are
// looked up once per atlas, so the drag step swaps pictures without building names or searching.
#pragma once

#include <array>
#include <memory>

#include "engine/SpriteAtlas.h"

namespace Platform {
class Scene;
}

class BlockSprites final {
public:
    /// The sprite named by x and y written together, or an empty sprite when the atlas lacks it.
    /// x and y outside 0..8 give an empty sprite.
    static const Platform::Sprite& Cell(Platform::Scene& scene, int x, int y);
    /// The tray picture "000".
    static const Platform::Sprite& Tray(Platform::Scene& scene);
    /// Any other sprite of a generated atlas ("block", "fx"), empty when missing.
    static Platform::Sprite Named(Platform::Scene& scene, const char* atlas, const char* name);

private:
    struct Table {
        std::shared_ptr<const Platform::SpriteAtlas> atlas;
        std::array<Platform::Sprite, 81> cells;
        Platform::Sprite tray;
    };
    static const Table& Refresh(Platform::Scene& scene);
};
