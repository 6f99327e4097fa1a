// What the rank notices of a round know about today's two leaderboards: the player's rank and
// the scores of the fetched entries, best first. The leaderboard client lives a layer above and
// installs the source once it exists; without one the player counts as not ranked.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Main {

struct DayRankBoard {
    /// 1-based; 0 when the player is not on the fetched page.
    std::int32_t myRank = 0;
    /// The "score" of each fetched entry, in rank order.
    std::vector<std::int64_t> scores;
};

class GameRankState final {
public:
    enum class Board { SCORE_DAY_TOTAL, SCORE_DAY_HIGHEST };

    /// Installed by the leaderboard client; empty until then.
    static inline std::function<DayRankBoard(Board)> source;

    static DayRankBoard Get(Board board) { return source ? source(board) : DayRankBoard{}; }
};

}  // namespace Main
