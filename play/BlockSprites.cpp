// One static table of the 82 sprites, refilled only when the atlas behind "block" is a different one, so the
// drag step swaps cell pictures without building names or searching.
#include "play/BlockSprites.h"

#include <string>

#include "engine/Scene.h"
#include "engine/UIResourceLoadManager.h"

namespace {
const Platform::Sprite kEmpty;
}

const BlockSprites::Table& BlockSprites::Refresh(Platform::Scene& scene) {
    static Table table;
    // One table for the live atlas; a different scene or a reloaded atlas refills it.
    auto atlas = Platform::UIResourceLoadManager::Instance(scene).GetSpriteAtlas("block");
    if (atlas == table.atlas) return table;
    table.atlas = atlas;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            table.cells[x * 9 + y] = Platform::Sprite::Of(atlas, std::to_string(x) + std::to_string(y));
    table.tray = Platform::Sprite::Of(atlas, "000");
    return table;
}

const Platform::Sprite& BlockSprites::Cell(Platform::Scene& scene, int x, int y) {
    if (x < 0 || x > 8 || y < 0 || y > 8) return kEmpty;
    return Refresh(scene).cells[x * 9 + y];
}

const Platform::Sprite& BlockSprites::Tray(Platform::Scene& scene) {
    return Refresh(scene).tray;
}

Platform::Sprite BlockSprites::Named(Platform::Scene& scene, const char* atlas, const char* name) {
    return Platform::UIResourceLoadManager::Instance(scene).LoadSprite(atlas, name);
}
