// What an operator reaches beyond the API (cubrik-server admin): a user by uid with every score
// the boards hold of them, the removal of those scores, the ban flag, and a record of every
// operator action kept with the data. Failures of the storage are thrown as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/StoreError.h"
#include "server/UserStore.h"

namespace Server {

struct UserDetails final {
    UserRecord user;
    /// Unix seconds the account was made (0 for accounts older than the record).
    std::int64_t createdAt = 0;
    /// Unix seconds of the user's latest accepted upload, or of the latest removal of their
    /// scores (0 when neither happened).
    std::int64_t scoresAt = 0;
};

struct ScoreRecord final {
    /// One of the four rank keys.
    std::string board;
    /// The day key of a daily board ("2026-3-7"), "" for the all-time boards.
    std::string day;
    std::int64_t score = 0;
};

struct AdminAction final {
    std::int64_t at = 0;
    std::string line;
};

class AdminStore {
public:
    virtual ~AdminStore() = default;

    virtual std::optional<UserDetails> FindByUid(std::int64_t uid) = 0;
    /// By the store's own id, as boards name their users (RankEntry::userId).
    virtual std::optional<UserDetails> FindById(std::int64_t id) = 0;
    /// Every score the boards hold of the user: all-time boards first, then daily ones by day.
    virtual std::vector<ScoreRecord> ScoresOf(std::int64_t userId) = 0;
    /// Takes the user off every board, the kept days included, at nowSeconds; the number of
    /// scores removed.
    virtual std::int64_t RemoveScores(std::int64_t userId, std::int64_t nowSeconds) = 0;
    /// False when no user has that uid. Takes effect on the user's next request.
    virtual bool SetBanned(std::int64_t uid, bool banned) = 0;
    virtual void RecordAction(const AdminAction& action) = 0;
    /// The latest limit actions, newest first.
    virtual std::vector<AdminAction> RecentActions(int limit) = 0;
};

}  // namespace Server
