// The rank notice of today's total board: what the day total would be if the round ended now.
#pragma once

#include "engine/GameObject.h"
#include "progress/GameNoticeScore.h"

namespace Main {

class GameNoticeScoreDay final : public GameNoticeScore {
public:
    static inline GameNoticeScoreDay* instance = nullptr;

    GameNoticeScoreDay()
        : GameNoticeScore(GameRankState::Board::SCORE_DAY_TOTAL, "rank-title-score-day-total", -669) {}

protected:
    // Built active so it registers with the screen, then hidden until it has news.
    void Awake() override {
        instance = this;
        gameObject().SetActive(false);
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace Main
