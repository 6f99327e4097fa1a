// The player's scores on the backend and the four leaderboards in memory. Uploads the local
// records, fetches page 1 of each board, keeps each board's list and the player's own rank as one
// unit (a failed or malformed reply changes nothing), and reports top positions as analytics
// events. Everything runs on the main thread; replies arrive through the HTTP transport's Poll.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "online/RankType.h"

namespace Main {

using Modules::Rank::Scripts::RANK_TYPE;

class RankManager final {
public:
    /// Cached lists: JSON arrays of {"score", "user": {"username"}}; empty until fetched.
    static inline nlohmann::ordered_json scoreHighestRank = nlohmann::ordered_json::array();
    static inline nlohmann::ordered_json scoreTotalRank = nlohmann::ordered_json::array();
    static inline nlohmann::ordered_json scoreDayHighestRank = nlohmann::ordered_json::array();
    static inline nlohmann::ordered_json scoreDayTotalRank = nlohmann::ordered_json::array();
    /// Own 1-based ranks; 0 when not on the fetched page.
    static inline std::int32_t scoreHighestMyRank = 0;
    static inline std::int32_t scoreTotalMyRank = 0;
    static inline std::int32_t scoreDayHighestMyRank = 0;
    static inline std::int32_t scoreDayTotalMyRank = 0;
    /// The highs as last uploaded or read by Initialize.
    static inline std::int64_t scoreHighest = 0;
    static inline std::int64_t scoreDayHighest = 0;

    /// Reads the local all-time and day highs; the archive must be loaded.
    static void Initialize();
    /// Uploads the sums, and each high that rose since the last upload, through the outbox (an
    /// upload the backend does not take, or one made before the login, waits there); done runs
    /// after the answer, at once when nobody is logged in.
    static void UpdateMyRankScore(std::function<void()> done = nullptr);
    /// The same; ok is false unless the backend took the upload.
    static void UpdateMyRankScore(std::function<void(bool ok)> done);
    /// Starts the four fetches: total, highest, day total, day highest.
    static void UpdateRank();
    /// The same, with each board's outcome as it arrives.
    static void UpdateRank(std::function<void(RANK_TYPE type, bool ok)> answered);
    static void UpdateScoreTotalRank();
    static void UpdateScoreHighestRank();
    static void UpdateScoreDayHighestRank();
    /// done runs once the reply was handled, whatever it held.
    static void UpdateScoreDayTotalRank(std::function<void()> done = nullptr);
    /// The same; ok tells whether the reply was a board and replaced the cached one.
    static void UpdateScoreDayTotalRank(std::function<void(bool ok)> done);
    /// Logs "tarn_rank_{name}_top_3/10/50/100" for ranks 1..100; nothing otherwise.
    static void LogEventByMyRank(RANK_TYPE rankType, int myRank);

    static const nlohmann::ordered_json& RankList(RANK_TYPE type);
    static std::int32_t MyRank(RANK_TYPE type);
    /// Whether the latest fetch of the board was answered with a board (empty or not); false
    /// before the first answer and after a fetch that failed or was not understood.
    static bool Reached(RANK_TYPE type);
    /// Counts every change of what the boards show: a list or own rank that a reply changed, or a
    /// board reached or lost. A screen that shows them compares it to rebuild only when needed.
    static std::uint64_t Revision() { return _revision; }
    /// An entry's "score" and "user"."username", 0 and "" when missing or of the wrong type.
    static std::int64_t EntryScore(const nlohmann::ordered_json& entry);
    static std::string EntryUsername(const nlohmann::ordered_json& entry);

    /// Empties the cache and the highs, as at start. For tests.
    static void Reset();

private:
    static inline std::array<bool, 4> _reached{};
    static inline std::uint64_t _revision = 0;
    static void Fetch(RANK_TYPE type, std::function<void(bool ok)> done);
    static bool Apply(RANK_TYPE type, const std::string& body);
};

}  // namespace Main
