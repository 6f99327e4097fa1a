// The input flag is one switch for all windows: enabling any window blocks the pieces and disabling any frees
// them, even while another window is still open.
#include "platform/ui/BaseBehaviour.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "platform/Accessibility.h"

namespace Main {

void BaseBehaviour::OnScaleShow(Platform::GameObject& target) {
    if (Platform::Scene* s = scene()) s->KillTweens(target);
    auto* group = target.GetComponent<Platform::CanvasGroup>();
    if (Platform::Accessibility::ReduceMotion()) {
        target.SetLocalScale({1, 1, 1});
        if (!group) group = &target.AddComponent<Platform::CanvasGroup>();
        group->alpha = 0.0f;
        Platform::Tweens::Fade(*group, 1.0f, FADE_SHOW_SECONDS);
        return;
    }
    // A fade of an earlier showing with less motion must not leave the window see-through.
    if (group) group->alpha = 1.0f;
    target.SetLocalScale({0, 0, 1});
    Platform::Tweens::Scale(target, 1.0f, SCALE_SHOW_SECONDS).SetEase(Platform::Ease::OUT_BACK);
}

// One flag for every window: closing any of them frees the pieces, even with another still open.
void BaseBehaviour::OnEnable() {
    if (setOpenUIWindow) setOpenUIWindow(true);
}

void BaseBehaviour::OnDisable() {
    if (setOpenUIWindow) setOpenUIWindow(false);
}

}  // namespace Main
