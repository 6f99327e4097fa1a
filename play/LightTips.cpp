// One looping yoyo tween per marker, made once and kept (no auto-kill); showing plays it and hiding pauses
// it, and it is aimed at the component so hiding the object does not kill it.
#include "play/LightTips.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"

void LightTips::Awake() {
    sprite = gameObject().GetComponent<Platform::SpriteRenderer>();
    if (!sprite) return;
    // Aimed at this component, not the object, so hiding the object keeps the loop alive.
    auto& pulse = scene()->tweens().To<float>([this] { return sprite->color().a; },
                                              [this](const float& a) { sprite->SetAlpha(a); }, 0.2f, 1.0f);
    pulse.SetEase(Platform::Ease::LINEAR)
        .SetLoops(-1, Platform::LoopType::YOYO)
        .SetTarget(this)
        .SetAutoKill(false);
    pulse.Pause();
    _pulse = Platform::TweenHandle(pulse);
}

void LightTips::ShowOrHide(bool show) {
    gameObject().SetActive(show);
    if (show)
        _pulse.Play();
    else
        _pulse.Pause();
}
