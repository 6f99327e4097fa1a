// The highlight is switched through the slot's sprite renderer alone, so the slot object, whose position the
// nearest-slot search reads, is never hidden.
#include "play/SingleBoardBlock.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

void SingleBoardBlock::Init() {
    singleSpriteRenderer = gameObject().GetComponent<Platform::SpriteRenderer>();
    for (std::size_t i = 0; i < gameObject().childCount() && !ringRenderer; ++i)
        ringRenderer = gameObject().GetChild(i).GetComponent<Platform::SpriteRenderer>();
}

void SingleBoardBlock::SetSpriteRender(bool status) {
    if (singleSpriteRenderer) singleSpriteRenderer->SetEnabled(status);
    if (ringRenderer) ringRenderer->SetEnabled(status);
}
