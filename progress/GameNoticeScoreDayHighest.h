// The rank notice of today's best board: the round's score as the day best.
#pragma once

#include "engine/GameObject.h"
#include "progress/GameNoticeScore.h"

namespace Main {

class GameNoticeScoreDayHighest final : public GameNoticeScore {
public:
    static inline GameNoticeScoreDayHighest* instance = nullptr;

    GameNoticeScoreDayHighest()
        : GameNoticeScore(GameRankState::Board::SCORE_DAY_HIGHEST, "rank-title-score-day-highest", -517) {}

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
