// The count-up rounds with nearbyint, halves to even, the same as the day best's, so both texts land on the
// same digits; without a scene to run the tween the final value is shown at once.
#include "progress/GameRoundScore.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/Accessibility.h"
#include "progress/Helper.h"

namespace Main {

void GameRoundScore::Awake() {
    RegisterInstance(*this);
}

void GameRoundScore::OnDestroy() {
    UnregisterInstance();
}

std::int64_t GameRoundScore::RoundTweened(float value) {
    // nearbyint follows the default rounding mode, which sends halves to the even neighbour.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(value)));
}

void GameRoundScore::Initialize() {
    score = 0;
    SetText(0);
}

void GameRoundScore::Resume(std::int64_t roundScore) {
    score = roundScore;
    SetText(score);
}

void GameRoundScore::IncrScore(std::int32_t incrBy) {
    ShowScore(score + incrBy);
}

void GameRoundScore::ShowScore(std::int64_t roundScore) {
    PlayEffect();
    const float from = static_cast<float>(score);
    const float to = static_cast<float>(roundScore);
    if (Platform::Scene* s = scene()) {
        s->tweens()
            .Value(from, to, COUNT_UP_SECONDS, [this](float v) { SetText(RoundTweened(v)); })
            .SetTarget(this);
    }
    score = roundScore;
    // Without a scene there is no tween to finish the count; show the value at once.
    if (!scene()) SetText(score);
}

void GameRoundScore::SetText(std::int64_t value) {
    if (textScore) textScore->SetText(Helper::CreateScoreString(value));
}

void GameRoundScore::PlayEffect() {
    if (!updateEffect || !scene()) return;
    updateEffect->SetActive(true);
    scene()->KillTweens(*updateEffect);
    // With less motion the score does not swell; its sparks still show the change.
    if (!Platform::Accessibility::ReduceMotion()) {
        updateEffect->SetLocalScale({1.25f, 1.25f, 1});
        Platform::Tweens::Scale(*updateEffect, 1.0f, 0.3f).SetEase(Platform::Ease::OUT_BACK);
    }
    for (auto* sparks : updateEffect->GetComponentsInChildren<Platform::ParticleEmitter>(true))
        sparks->Play();
}

}  // namespace Main
