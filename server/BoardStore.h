// The four leaderboards: two all-time boards and two daily ones keyed by the game day. A board
// keeps each user's best score; equal scores rank in the order they were reached. Safe for many
// request threads; failures of the storage are thrown as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/StoreError.h"

namespace Server {

struct ScoreUpload final {
    std::int64_t todaySum = 0;
    std::int64_t historySum = 0;
    std::optional<std::int64_t> todayHigh;
    std::optional<std::int64_t> historyHigh;
};

/// How fast a user's scores may rise: with nowSeconds the server's clock, an upload may raise
/// each sum by at most pointsPerSecond x (the seconds since the accepted upload before the
/// user's latest one, or since the account was made when there were fewer than two, + 1), and a
/// new high may be at most that much. Two uploads back, since a revived round counts its score
/// again at its second end.
struct RiseBound final {
    std::int64_t nowSeconds = 0;
    std::int64_t pointsPerSecond = 0;
};

/// A first page a request is about to read, named with its token lookup so that a store keeping
/// the page's version elsewhere (Redis) reads that version in the same round trip.
struct PageAhead final {
    std::string board;
    std::string day;
    /// What the store read ahead; empty when it read nothing.
    std::string read;
};

struct RankEntry final {
    std::int64_t userId = 0;
    std::int64_t score = 0;
    std::string username;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    /// Raises the user's sums, and the highs that are present, on the boards of day (written
    /// "2026-3-7") and on the all-time boards; a score below the stored one changes nothing.
    /// With a bound, false with nothing changed when a sum would rise faster than it allows;
    /// the check and the change are one step, also against the user's concurrent uploads.
    virtual bool StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload,
                             std::optional<RiseBound> bound = std::nullopt) = 0;
    /// The first limit entries of one board in descending score, ties in the order they were
    /// reached. board is one of the four rank keys; day is "" for the all-time boards.
    virtual std::vector<RankEntry> TopPage(const std::string& board, const std::string& day, int limit) = 0;
    /// TopPage of ahead's board and day, taking what UserStore::FindByTokenHashReadingAhead read.
    virtual std::vector<RankEntry> TopPageReadAhead(const PageAhead& ahead, int limit) {
        return TopPage(ahead.board, ahead.day, limit);
    }
    /// A user's new display name, for stores that keep names beside the boards.
    virtual void UsernameChanged(std::int64_t userId, const std::string& username) = 0;
};

}  // namespace Server
