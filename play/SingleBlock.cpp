// A cell's three colours are tints of its one sprite; its shadow is made from the "Shadow" template as its
// child and placed on the board cell under it, and the cell keeps its coordinates after its piece is gone.
#include "play/SingleBlock.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"

void SingleBlock::Init() {
    initLocalPosition = gameObject().localPosition();
    spriteRenderer = gameObject().GetComponent<Platform::SpriteRenderer>();
    NormalColor();
    if (scene()) singleBlockShadow = scene()->Instantiate("Shadow", &gameObject());
    if (singleBlockShadow)
        singleBlockShadowSpriteRenderer = singleBlockShadow->GetComponent<Platform::SpriteRenderer>();
    isFit = false;
}

void SingleBlock::NormalColor() {
    if (spriteRenderer) spriteRenderer->SetColor(normalColor);
}

void SingleBlock::HighLightColor() {
    if (spriteRenderer) spriteRenderer->SetColor(highLightColor);
}

void SingleBlock::GreyColor() {
    if (spriteRenderer) spriteRenderer->SetColor(greyColor);
}

void SingleBlock::OnClickRotate(float angle) {
    gameObject().SetLocalRotation(gameObject().localRotation() + angle);
}

void SingleBlock::ShowOrHideShadowSpriteRenderer(bool status) {
    if ((x == 0 || x == 8) && singleBlockShadowSpriteRenderer)
        singleBlockShadowSpriteRenderer->SetEnabled(status);
}

void SingleBlock::SetSorting(int order, int shadowBelow) {
    if (spriteRenderer) spriteRenderer->SetSortingOrder(order);
    if (singleBlockShadowSpriteRenderer)
        singleBlockShadowSpriteRenderer->SetSortingOrder(order - shadowBelow);
}

void SingleBlock::PlaceShadowForBoard(int boardX, int boardY) {
    if (singleBlockShadow)
        singleBlockShadow->SetLocalPosition({(boardX - 4) * 0.07f, (boardY - 4) * 0.07f, 0.0f});
}
