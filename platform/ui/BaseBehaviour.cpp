// The input flag is one switch for all windows: enabling any window blocks the pieces and disabling any frees
// them, even while another window is still open.
#include "platform/ui/BaseBehaviour.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"

namespace Main {

void BaseBehaviour::OnScaleShow(Platform::GameObject& target) {
    if (Platform::Scene* s = scene()) s->KillTweens(target);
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
