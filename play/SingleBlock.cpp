// A cell's three colours are tints of its one sprite; its shadow is made from the "Shadow" template as its
// child and placed on the board cell under it, and the cell keeps its coordinates after its piece is gone.
#include "play/SingleBlock.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "play/BlockSprites.h"

namespace {
// The names serve twice: as the cue that Cue() reports and as the key ShowCue passes to
// BlockSprites::Named.
constexpr const char* LIT = "lit";
constexpr const char* NO_FIT = "nofit";
}  // namespace

void SingleBlock::Init() {
    initLocalPosition = gameObject().localPosition();
    spriteRenderer = gameObject().GetComponent<Platform::SpriteRenderer>();
    NormalColor();
    // The shadow becomes a child of the cell, so it moves and turns with it. Without a scene it
    // stays null, which the shadow methods below tolerate.
    if (scene()) singleBlockShadow = scene()->Instantiate("Shadow", &gameObject());
    if (singleBlockShadow)
        singleBlockShadowSpriteRenderer = singleBlockShadow->GetComponent<Platform::SpriteRenderer>();
    isFit = false;
}

void SingleBlock::NormalColor() {
    if (spriteRenderer) spriteRenderer->SetColor(normalColor);
    ShowCue("");
}

void SingleBlock::HighLightColor() {
    if (spriteRenderer) spriteRenderer->SetColor(highLightColor);
    ShowCue(LIT);
}

void SingleBlock::GreyColor() {
    if (spriteRenderer) spriteRenderer->SetColor(greyColor);
    ShowCue(NO_FIT);
}

void SingleBlock::ShowCue(const char* name) {
    // Only the pointer is kept, so callers must pass text that outlives the cell, as the literals
    // here do.
    _cue = name;
    if (!*name) {
        if (_cueRenderer) _cueRenderer->SetEnabled(false);
        return;
    }
    if (!_cueRenderer) {
        if (!scene() || !spriteRenderer) return;
        Platform::GameObject& cue = gameObject().CreateChild("Cue");
        _cueRenderer = &cue.AddComponent<Platform::SpriteRenderer>();
        _cueRenderer->SetSortingLayerName(spriteRenderer->sortingLayerName());
    }
    if (scene()) _cueRenderer->SetSprite(BlockSprites::Named(*scene(), "block", name));
    // The order is read again at each cue because the cell's own order changes between tray, drag
    // and board.
    if (spriteRenderer) _cueRenderer->SetSortingOrder(spriteRenderer->sortingOrder() + 1);
    _cueRenderer->SetEnabled(true);
}

void SingleBlock::OnClickRotate(float angle) {
    gameObject().SetLocalRotation(gameObject().localRotation() + angle);
}

void SingleBlock::ShowOrHideShadowSpriteRenderer(bool status) {
    // The test reads the cell's present column, so x must be set before this is called; at
    // OFF_BOARD the call does nothing.
    if ((x == 0 || x == 8) && singleBlockShadowSpriteRenderer)
        singleBlockShadowSpriteRenderer->SetEnabled(status);
}

void SingleBlock::SetSorting(int order, int shadowBelow) {
    if (spriteRenderer) spriteRenderer->SetSortingOrder(order);
    if (_cueRenderer) _cueRenderer->SetSortingOrder(order + 1);
    if (singleBlockShadowSpriteRenderer)
        singleBlockShadowSpriteRenderer->SetSortingOrder(order - shadowBelow);
}

// Offsets are local to the cell and count from board cell (4, 4), where the shadow has none. Cell
// (8, 0) gives (0.28, -0.28).
void SingleBlock::PlaceShadowForBoard(int boardX, int boardY) {
    if (singleBlockShadow)
        singleBlockShadow->SetLocalPosition({(boardX - 4) * 0.07f, (boardY - 4) * 0.07f, 0.0f});
}
