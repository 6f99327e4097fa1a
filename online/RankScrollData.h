// One leaderboard row as the list shows it: place, score, a display name short enough for the
// row, and the leaderboard it belongs to (which picks the trophy table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "online/RankType.h"

namespace Modules::Rank::Scripts {

class RankScrollData final {
public:
    /// Names longer than this many UTF-16 code units are cut and end in "...".
    static constexpr std::size_t USERNAME_LIMIT = 10;

    /// rank is 1-based, 0 when not ranked.
    RankScrollData(std::int32_t rank, std::int64_t score, const std::string& username,
                   std::optional<RANK_TYPE> rankType = std::nullopt);

    /// username cut to its first 10 UTF-16 code units plus "..." when longer. A character
    /// outside the Basic Multilingual Plane counts two units and is never split: one that would
    /// straddle the cut is left out whole. Broken UTF-8 counts a unit per byte.
    static std::string CutUsername(const std::string& username);

    std::int32_t rank = 0;
    std::int64_t score = 0;
    std::string username;
    /// Empty when the row is drawn with no leaderboard shown.
    std::optional<RANK_TYPE> rankType;
};

}  // namespace Modules::Rank::Scripts
