// The rank notice of today's total board: what the day total would be if the round ended now.
#pragma once

#include "engine/GameObject.h"
#include "engine/SceneSingleton.h"
#include "progress/GameNoticeScore.h"

namespace Main {

class GameNoticeScoreDay final : public GameNoticeScore, public Platform::SceneSingleton<GameNoticeScoreDay> {
public:
    GameNoticeScoreDay()
        : GameNoticeScore(GameRankState::Board::SCORE_DAY_TOTAL, "rank-title-score-day-total", -669) {}

protected:
    // Built active so it registers with the screen, then hidden until it has news.
    void Awake() override {
        RegisterInstance(*this);
        gameObject().SetActive(false);
    }
    void OnDestroy() override { UnregisterInstance(); }
};

}  // namespace Main
