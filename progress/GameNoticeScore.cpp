// The scan walks the whole board without stopping, so the new rank is the last place above the player that
// the score beats; a new showing does not cancel the earlier showing's hide timer.
#include "progress/GameNoticeScore.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/localization/Localization.h"
#include "progress/ScoreManager.h"

namespace Main {

void GameNoticeScore::Initialize() {
    initRank = currentRank = GameRankState::Get(_board).myRank;
}

std::int32_t GameNoticeScore::ScanRank(const std::vector<std::int64_t>& scores, std::int32_t currentRank,
                                       std::int64_t score) {
    // No early stop: on a board in rank order the last hit is the place just above the player.
    std::int32_t newRank = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto rank = static_cast<std::int64_t>(i) + 1;
        if (rank < currentRank && scores[i] < score) newRank = static_cast<std::int32_t>(rank);
    }
    return newRank;
}

void GameNoticeScore::CheckRank(std::int64_t score) {
    if (currentRank == 0) return;
    const std::int32_t newRank = ScanRank(GameRankState::Get(_board).scores, currentRank, score);
    if (newRank == 0) return;
    if (textNewRank) textNewRank->SetText(std::to_string(newRank));
    if (textNewRankUp)
        textNewRankUp->SetText(Localization::T(_titleKey) + " + " + std::to_string(initRank - newRank));
    trophy.Set(static_cast<int>(ScoreManager::CreateScoreDayTotalLevel(score).at("level")), false, false);
    currentRank = newRank;
    SlideIn();
}

void GameNoticeScore::SlideIn() {
    gameObject().SetActive(true);
    gameObject().SetLocalPosition({START_X, _y, 0});
    Platform::Scene* s = scene();
    if (!s) return;
    s->KillTweens(gameObject());
    Platform::Tweens::LocalMoveX(gameObject(), SHOW_X, SLIDE_SECONDS);
    // An earlier showing's timer still hides it 3 s after that showing.
    s->timers().After(
        HIDE_SECONDS, [this] { gameObject().SetActive(false); }, this);
}

}  // namespace Main
