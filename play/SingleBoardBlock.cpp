#include "play/SingleBoardBlock.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

void SingleBoardBlock::Init() {
    singleSpriteRenderer = gameObject().GetComponent<Platform::SpriteRenderer>();
}

void SingleBoardBlock::SetSpriteRender(bool status) {
    if (singleSpriteRenderer) singleSpriteRenderer->SetEnabled(status);
}
