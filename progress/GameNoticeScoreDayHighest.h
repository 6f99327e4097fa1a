// The rank notice of today's best board: the round's score as the day best.
#pragma once

#include "engine/GameObject.h"
#include "engine/SceneSingleton.h"
#include "progress/GameNoticeScore.h"

namespace Main {

class GameNoticeScoreDayHighest final : public GameNoticeScore,
                                        public Platform::SceneSingleton<GameNoticeScoreDayHighest> {
public:
    GameNoticeScoreDayHighest()
        : GameNoticeScore(GameRankState::Board::SCORE_DAY_HIGHEST, "rank-title-score-day-highest", -517) {}

protected:
    // Built active so it registers with the screen, then hidden until it has news.
    void Awake() override {
        RegisterInstance(*this);
        gameObject().SetActive(false);
    }
    void OnDestroy() override { UnregisterInstance(); }
};

}  // namespace Main
