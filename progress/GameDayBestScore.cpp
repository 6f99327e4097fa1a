// A new best pops the display and counts up to it; the rank notices are asked with the stored day total plus
// this round, since the round is only added to the total when it ends.
#include "progress/GameDayBestScore.h"

#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/Accessibility.h"
#include "progress/ArchiveValue.h"
#include "progress/GameNoticeScoreDay.h"
#include "progress/GameNoticeScoreDayHighest.h"
#include "progress/GameRoundScore.h"
#include "progress/Helper.h"
#include "progress/ScoreManager.h"

namespace Main {

void GameDayBestScore::Awake() {
    RegisterInstance(*this);
}

void GameDayBestScore::OnDestroy() {
    UnregisterInstance();
}

void GameDayBestScore::Initialize() {
    if (GameNoticeScoreDay::instance) GameNoticeScoreDay::instance->Initialize();
    if (GameNoticeScoreDayHighest::instance) GameNoticeScoreDayHighest::instance->Initialize();
    if (textDate) textDate->SetText(Helper::CreateDayKey(Helper::CreateDateTime()));
    score = ScoreManager::GetScoreDayHighest();
    SetText(score);
}

void GameDayBestScore::Show(std::int64_t best) {
    score = best;
    SetText(score);
}

void GameDayBestScore::SetScore(std::int64_t newScore) {
    if (updateEffect && scene()) {
        scene()->KillTweens(*updateEffect);
        // With less motion the score does not swell; its sparks still show the change.
        if (!Platform::Accessibility::ReduceMotion()) {
            updateEffect->SetLocalScale({1.25f, 1.25f, 1});
            Platform::Tweens::Scale(*updateEffect, 1.0f, 0.3f).SetEase(Platform::Ease::OUT_BACK);
        }
        for (auto* sparks : updateEffect->GetComponentsInChildren<Platform::ParticleEmitter>(true))
            sparks->Play();
    }
    if (Platform::Scene* s = scene()) {
        s->tweens()
            .Value(static_cast<float>(score), static_cast<float>(newScore), COUNT_UP_SECONDS,
                   [this](float v) { SetText(GameRoundScore::RoundTweened(v)); })
            .SetTarget(this);
    } else {
        SetText(newScore);
    }
    score = newScore;
    // The stored day total does not hold this round yet: it is added when the round ends.
    const std::int64_t dayTotal = ArchiveValue::GetLong({"score", "score_day_total", "value"});
    if (GameNoticeScoreDay::instance) GameNoticeScoreDay::instance->CheckRank(dayTotal + score);
    if (GameNoticeScoreDayHighest::instance) GameNoticeScoreDayHighest::instance->CheckRank(score);
}

void GameDayBestScore::SetText(std::int64_t value) {
    if (textScore) textScore->SetText(Helper::CreateScoreString(value));
}

}  // namespace Main
