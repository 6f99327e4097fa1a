// The four online leaderboards: their names (used in analytics events) and backend rank keys.
// The rank list view declares its RANK_TYPE as this one.
#pragma once

#include <array>
#include <string_view>

namespace Modules::Rank::Scripts {

enum class RANK_TYPE { SCORE_HIGHEST = 0, SCORE_TOTAL = 1, SCORE_DAY_HIGHEST = 2, SCORE_DAY_TOTAL = 3 };

inline constexpr std::array<RANK_TYPE, 4> ALL_RANK_TYPES = {RANK_TYPE::SCORE_HIGHEST, RANK_TYPE::SCORE_TOTAL,
                                                            RANK_TYPE::SCORE_DAY_HIGHEST,
                                                            RANK_TYPE::SCORE_DAY_TOTAL};

/// The value's name, e.g. "SCORE_DAY_TOTAL".
constexpr std::string_view RankTypeName(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return "SCORE_HIGHEST";
        case RANK_TYPE::SCORE_TOTAL:
            return "SCORE_TOTAL";
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return "SCORE_DAY_HIGHEST";
        case RANK_TYPE::SCORE_DAY_TOTAL:
            return "SCORE_DAY_TOTAL";
    }
    return "";
}

/// The backend's "rank_key", e.g. "today_sum_score".
constexpr std::string_view RankKey(RANK_TYPE type) {
    switch (type) {
        case RANK_TYPE::SCORE_HIGHEST:
            return "history_high_score";
        case RANK_TYPE::SCORE_TOTAL:
            return "history_sum_score";
        case RANK_TYPE::SCORE_DAY_HIGHEST:
            return "today_high_score";
        case RANK_TYPE::SCORE_DAY_TOTAL:
            return "today_sum_score";
    }
    return "";
}

}  // namespace Modules::Rank::Scripts
