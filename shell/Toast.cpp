// The fade in, the hold and the fade out are one tween sequence targeted at the toast, which hides itself at
// the end; a new message starts a new sequence from transparent.
#include "shell/Toast.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Text.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"

namespace Main {

void Toast::Awake() {
    RegisterInstance(*this);
}

void Toast::OnDestroy() {
    UnregisterInstance();
}

void Toast::OnShow(const std::string& content) {
    gameObject().SetActive(true);
    if (textToast) textToast->SetText(content);
    if (!canvasGroupImage) return;
    canvasGroupImage->alpha = 0.0f;
    Platform::GameObject* self = &gameObject();
    auto& sequence = scene()->tweens().CreateSequence();
    sequence.Append(Platform::Tweens::Fade(*canvasGroupImage, 1.0f, FADE_SECONDS))
        .AppendInterval(HOLD_SECONDS)
        .Append(Platform::Tweens::Fade(*canvasGroupImage, 0.0f, FADE_SECONDS))
        .AppendCallback([self] { self->SetActive(false); })
        .SetTarget(self);
}

}  // namespace Main
