// Each new score kills the running tweens and restarts the shared pop-up from its place, so quick drops never
// leave it half faded; the last fade puts it back and hides it.
#include "play/ScoreTips.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/Accessibility.h"

void ScoreTips::Awake() {
    RegisterInstance(*this);
    if (auto* t = gameObject().Find("Text")) scoreText = t->GetComponent<Platform::Text>();
    if (auto* i = gameObject().Find("Image")) image = i->GetComponent<Platform::Image>();
    gameObject().SetLocalScale({0.015f, 0.015f, 0.015f});
    _originPos = gameObject().position();
    gameObject().SetActive(false);
}

void ScoreTips::OnDestroy() {
    UnregisterInstance();
}

void ScoreTips::InitScore(int score) {
    Platform::Scene* s = scene();
    if (!s) return;
    // A new score restarts the pop-up from its place.
    s->KillTweens(gameObject(), true);
    gameObject().SetPosition(_originPos);
    gameObject().SetActive(true);
    if (scoreText) {
        scoreText->SetText(std::to_string(score));
        scoreText->SetAlpha(1.0f);
    }
    if (image) image->SetAlpha(1.0f);
    // With less motion the pop-up only fades where it stands.
    if (!Platform::Accessibility::ReduceMotion())
        Platform::Tweens::LocalMoveY(gameObject(), gameObject().localPosition().y + 5.0f, 1.0f);
    if (image) Platform::Tweens::Fade(*image, 0.0f, 1.0f).SetDelay(0.3f);
    if (scoreText) {
        Platform::Tweens::Fade(*scoreText, 0.0f, 1.0f).SetDelay(0.3f).OnComplete([this] {
            gameObject().SetPosition(_originPos);
            gameObject().SetActive(false);
        });
    }
}
