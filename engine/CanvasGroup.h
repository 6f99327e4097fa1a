// An opacity group: multiplies the alpha of everything beneath it, and can make the subtree
// ignore pointer input (interactable off) or let presses pass through it (blocksRaycasts off).
#pragma once

#include "engine/Component.h"

namespace Platform {

class CanvasGroup final : public Component {
public:
    /// 0 (invisible) .. 1.
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    std::unique_ptr<Component> Clone() const override {
        auto c = std::make_unique<CanvasGroup>();
        c->alpha = alpha;
        c->interactable = interactable;
        c->blocksRaycasts = blocksRaycasts;
        return c;
    }
};

}  // namespace Platform
