// A notice that slides in from the right when a new day best moves the player up on one of
// today's two leaderboards: the new rank, the board's title with the places gained this round,
// and the trophy of the score. GameNoticeScoreDay (today's total) and GameNoticeScoreDayHighest
// (today's best) differ only in the board, the title and the height they slide in at.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "progress/GameRankState.h"
#include "progress/TrophySlot.h"

namespace Platform {
class Text;
}

namespace Main {

class GameNoticeScore : public Platform::Component {
public:
    static constexpr float SHOW_X = 660.0f;
    static constexpr float START_X = 1100.0f;
    static constexpr float SLIDE_SECONDS = 1.0f;
    static constexpr double HIDE_SECONDS = 3.0;

    Platform::Text* textNewRank = nullptr;
    Platform::Text* textNewRankUp = nullptr;
    TrophySlot trophy;
    /// The player's rank on the board when the round started; 0 when not ranked.
    std::int32_t initRank = 0;
    /// The rank last announced; only ever moves to better ranks.
    std::int32_t currentRank = 0;

    /// A new round: both ranks from the board as last fetched.
    void Initialize();
    /// Announces the rank that score would take on the board, when it beats the player's.
    void CheckRank(std::int64_t score);

    /// The rank score takes, scanning every entry above currentRank; 0 for no better rank.
    static std::int32_t ScanRank(const std::vector<std::int64_t>& scores, std::int32_t currentRank,
                                 std::int64_t score);

protected:
    GameNoticeScore(GameRankState::Board board, const char* titleKey, float y)
        : _board(board), _titleKey(titleKey), _y(y) {}

private:
    void SlideIn();

    GameRankState::Board _board;
    const char* _titleKey;
    float _y;
};

}  // namespace Main
