// The embedded backend store: users, boards and used nonces in one SQLite file (WAL mode, so
// readers never wait for the writer). Each request thread borrows a connection of its own from a
// small pool for reads. Changes go to one writer thread, which commits the changes of all
// requests waiting at that moment in one transaction (group commit) with synchronous=FULL: a
// change is answered only once it is on the disk, and a power loss loses nothing that was
// answered, at one sync per batch rather than per request. The replay guard's records of
// requests that change nothing else are written behind, without a sync of their own: the guard
// answers from memory at once, and the next batch that must last syncs them too, before its
// requests are answered. Tokens and device ids are kept only
// as SHA-256 hashes. Daily rows older than the retention and expired nonces are removed a
// little at a time by the writes themselves, so no single request pays for a whole day.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/AdminStore.h"
#include "server/BoardStore.h"
#include "server/NonceStore.h"
#include "server/UserStore.h"

struct sqlite3;

namespace Server {

class SqliteBackendStore final : public UserStore, public BoardStore, public NonceStore, public AdminStore {
public:
    static constexpr int DEFAULT_RETENTION_DAYS = 7;

    /// Opens (creating when needed) the database file; throws StoreError when it cannot.
    /// retentionDays: how many game days of daily rows are kept, today included.
    explicit SqliteBackendStore(const std::string& path, int retentionDays = DEFAULT_RETENTION_DAYS);
    ~SqliteBackendStore() override;

    std::optional<UserRecord> LoginDevice(const std::string& deviceHash, const std::string& newTokenHash,
                                          const std::string& newMacKey,
                                          std::optional<std::int64_t> createdAt) override;
    std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) override;
    bool SetUsername(std::int64_t uid, const std::string& username) override;
    bool SpendBudget(const std::string& key, std::int64_t nowSeconds, std::int64_t periodSeconds,
                     std::int64_t budget) override;

    bool StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload,
                     std::optional<RiseBound> bound = std::nullopt) override;
    std::vector<RankEntry> TopPage(const std::string& board, const std::string& day, int limit) override;
    void UsernameChanged(std::int64_t, const std::string&) override {}

    Verdict Admit(const std::string& randomStr, const std::string& owner, std::int64_t expiresAt,
                  std::int64_t nowSeconds, std::int64_t periodSeconds, std::int64_t budget) override;

    std::optional<UserDetails> FindByUid(std::int64_t uid) override;
    std::optional<UserDetails> FindById(std::int64_t id) override;
    std::vector<ScoreRecord> ScoresOf(std::int64_t userId) override;
    std::int64_t RemoveScores(std::int64_t userId, std::int64_t nowSeconds) override;
    bool SetBanned(std::int64_t uid, bool banned) override;
    void RecordAction(const AdminAction& action) override;
    std::vector<AdminAction> RecentActions(int limit) override;

    /// Rows of the daily boards still stored (tests and the bench).
    std::int64_t DailyRowCount();
    /// Used nonces still stored (tests and the bench).
    std::int64_t NonceCount();

    struct Connection;

private:
    class Lease;
    std::unique_ptr<Connection> Open() const;
    void Migrate(Connection& connection);
    /// column is "uid" or "id".
    std::optional<UserDetails> FindUser(const char* column, std::int64_t value);
    /// Notes a day that received rows; days past the retention join the purge list.
    void NoteDay(Connection& connection, const std::string& day);
    void PurgeSome(Connection& connection);
    /// Runs change in the writer's next batch and waits until that batch is committed; change
    /// returns false to undo what it did. Rethrows what change threw, or the batch's failure.
    /// A lasting change is on the disk when this returns; a passing one (the replay guard's
    /// record of a request) only committed, and on the disk with the next lasting change, which
    /// the writer commits after it.
    void Write(const std::function<bool(Connection&)>& change, bool lasting = true);
    /// Queues a passing change without waiting for it; committed (true) or failed (false) is
    /// then told to done, on the writer thread.
    void WriteBehind(std::function<bool(Connection&)> change, std::function<void(bool)> done);
    void WriteBatches();
    /// Copies the write-ahead log into the database now and then, on a connection of its own,
    /// so that the writer never pays for it.
    void Checkpoints();
    static int LogGrew(void* store, sqlite3* db, const char* name, int pages);

    static constexpr std::size_t MAX_BATCH = 512;
    /// The log's length (pages of 4 KiB) that calls for a checkpoint; fewer, larger ones cost
    /// the disk fewer syncs beside the writer's.
    static constexpr int CHECKPOINT_PAGES = 4000;
    struct WriteJob final {
        std::function<bool(Connection&)> change;
        bool lasting = true;
        /// Waited on by Write; queued changes tell behind instead.
        std::promise<void> done;
        std::function<void(bool)> behind;
    };

    void Enqueue(const std::shared_ptr<WriteJob>& job);

    std::string _path;
    int _retentionDays;
    std::mutex _poolMutex;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::mutex _writeMutex;
    // Used by the writer thread alone (and Migrate before it starts).
    std::unique_ptr<Connection> _writerConnection;
    std::int64_t _newestDay = 0;
    std::set<std::string> _knownDays;
    std::vector<std::string> _purgeDays;
    std::mutex _queueMutex;
    std::condition_variable _queueWake;
    std::condition_variable _checkpointWake;
    // Set by the writer's commits once the log has grown enough to be worth copying.
    bool _checkpointDue = false;
    std::deque<std::shared_ptr<WriteJob>> _queue;
    // The replay guard answers from memory and writes behind: values admitted whose record is
    // not committed yet, and the budget each owner used in a period, once read from the file.
    std::mutex _guardMutex;
    std::unordered_set<std::string> _pending;
    std::unordered_map<std::string, std::int64_t> _spent;
    std::int64_t _spentPeriod = 0;
    bool _stopping = false;
    std::thread _writer;
    std::thread _checkpointer;
};

}  // namespace Server
