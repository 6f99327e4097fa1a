// The scale-out backend store, shared by any number of cubrik-server processes: PostgreSQL keeps
// users, tokens and every score record (daily rows in one partition per day, dropped after the
// retention); Redis keeps what each request reads: the four boards as sorted sets, the display
// names beside them, used nonces with their expiry, per-user budgets and a token cache. Redis
// may be emptied (a restart without persistence) or come back from an older snapshot: every
// Redis server met for the first time (by its run id) starts a new memory of used values, and
// values signed before that moment are refused, since they may have been used and forgotten;
// values signed ahead of the clock are kept in PostgreSQL as well. A watcher notices the missing
// marker key and copies boards and names back from PostgreSQL; pages meanwhile fail as the store
// being unavailable (503), never as a part of the board. Each process keeps the first pages it read, with
// the board's version in Redis: an upload that reaches a first page, and every name change,
// raises the version, so a page is read again exactly when another process may have changed it.
//
// Equal scores rank first reached first. A board's Redis score is the score itself (exact up
// to the ceiling of 2^53 - 1); its member is "tie key:user id", the tie key 16 digits counting
// down from the microsecond the score was reached (since 2026), so that among equal scores the
// earlier one comes first from the top. Each board has a hash of every user's current member;
// a script replaces the member only for a higher score, so a user keeps their best and an equal
// score reached later does not move them. Ticks come from the clocks of the server processes, so
// ties between processes are as exact as their clocks agree.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/AdminStore.h"
#include "server/BoardStore.h"
#include "server/NonceStore.h"
#include "server/PgPool.h"
#include "server/RedisPool.h"
#include "server/UserStore.h"

namespace Server {

class ScaleBackendStore final : public UserStore, public BoardStore, public NonceStore, public AdminStore {
public:
    struct Settings final {
        /// libpq connection string.
        std::string postgres;
        /// "host:port".
        std::string redis;
        std::string redisPassword;
        /// Game days of daily rows kept in PostgreSQL, today included.
        int retentionDays = 7;
        std::chrono::milliseconds timeout{1000};
        /// How often the watcher looks for a Redis that lost its data.
        std::chrono::milliseconds watchInterval{1000};
        /// Unix microseconds now, for the order of ties; the system clock when empty.
        std::function<std::int64_t()> nowMicroseconds;
    };

    /// Connects to both stores and sets up the schema; throws StoreError with the reason when
    /// either cannot be reached.
    explicit ScaleBackendStore(Settings settings);
    ~ScaleBackendStore() override;

    std::optional<UserRecord> LoginDevice(const std::string& deviceHash, const std::string& newTokenHash,
                                          const std::string& newMacKey,
                                          std::optional<std::int64_t> createdAt) override;
    std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) override;
    std::optional<UserRecord> FindByTokenHashReadingAhead(const std::string& tokenHash,
                                                          PageAhead& ahead) override;
    bool SetUsername(std::int64_t uid, const std::string& username) override;
    bool SpendBudget(const std::string& key, std::int64_t nowSeconds, std::int64_t periodSeconds,
                     std::int64_t budget) override;

    bool StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload,
                     std::optional<RiseBound> bound = std::nullopt) override;
    std::vector<RankEntry> TopPage(const std::string& board, const std::string& day, int limit) override;
    std::vector<RankEntry> TopPageReadAhead(const PageAhead& ahead, int limit) override;
    void UsernameChanged(std::int64_t userId, const std::string& username) override;

    Verdict Admit(const std::string& randomStr, const std::string& owner, std::int64_t expiresAt,
                  std::int64_t nowSeconds, std::int64_t periodSeconds, std::int64_t budget) override;

    std::optional<UserDetails> FindByUid(std::int64_t uid) override;
    std::optional<UserDetails> FindById(std::int64_t id) override;
    std::vector<ScoreRecord> ScoresOf(std::int64_t userId) override;
    std::int64_t RemoveScores(std::int64_t userId, std::int64_t nowSeconds) override;
    bool SetBanned(std::int64_t uid, bool banned) override;
    void RecordAction(const AdminAction& action) override;
    std::vector<AdminAction> RecentActions(int limit) override;

    /// Copies boards and names from PostgreSQL into Redis when Redis has lost them; true when it
    /// copied. Run by the watcher; public for tests and the bench.
    bool RestoreRedis();
    /// The daily partitions PostgreSQL holds, as ISO dates (tests).
    std::vector<std::string> DailyPartitions();

private:
    void SetUpSchema();
    /// column is "uid" or "id".
    std::optional<UserDetails> FindUser(const char* column, std::int64_t value);
    /// A Redis server met for the first time: its memory of used values starts now (or, fresh,
    /// covers everything) and the boards are copied again.
    void MeetRedis(const std::string& runId, bool fresh, const RedisPool::Run& run);
    void EnsurePartition(std::int64_t dayNumber);
    /// The token's user from the cache's answer, or from PostgreSQL (cached then) when absent.
    std::optional<UserRecord> UserOfToken(const std::string& tokenHash, const RedisPool::Reply& cached);
    /// A first page at the stamp of its versions, from this process's memory when it holds it.
    std::vector<RankEntry> PageAt(const std::string& key, const std::string& stamp, int limit);
    void Watch();
    void CopyIntoRedis();
    std::int64_t NowMicroseconds() const;

    Settings _settings;
    PgPool _pg;
    RedisPool _redis;
    std::mutex _partitionMutex;
    std::set<std::int64_t> _partitions;
    // First pages by board key with the versions they were read at (see TopPage).
    struct CachedPage final {
        std::string stamp;
        int limit = 0;
        std::vector<RankEntry> entries;
    };
    std::mutex _pageMutex;
    std::unordered_map<std::string, CachedPage> _pages;
    // Pages being read from Redis, with the stamp they are read for.
    std::unordered_map<std::string, std::string> _building;
    std::condition_variable _pageBuilt;
    std::mutex _watchMutex;
    std::condition_variable _watchWake;
    bool _stopping = false;
    std::int64_t _lastSweep = 0;
    std::string _watchProblem;  // the watcher thread's alone
    std::thread _watcher;
};

}  // namespace Server
