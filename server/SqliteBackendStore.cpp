// One writer thread runs every change, many requests' changes to a transaction, so that the sync of a
// power-safe commit is paid once per batch; only other processes ever meet SQLite's lock. Refused nonces
// roll back to their savepoint and purges run in small batches inside ordinary writes.
#include "server/SqliteBackendStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/net/Crypto.h"
#include "server/GameDay.h"

namespace Server {

namespace {

// Migrate runs this at every start, so each statement has to be harmless on a file that already
// has the tables. It holds the shape before the upgrades: banned, created_at, scores_at and
// scores_before are missing here because a new file also passes through UPGRADE_TO_2 and
// UPGRADE_TO_3, whose ALTER TABLE would fail on a column that already exists. scores and
// nonce_budgets keep their rowid, which the purges select by.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL UNIQUE,
    device_id TEXT NOT NULL UNIQUE,
    username TEXT NOT NULL DEFAULT '',
    token_hash TEXT UNIQUE,
    mac_key TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS scores (
    board TEXT NOT NULL,
    day TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    score INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    PRIMARY KEY (board, day, user_id)
);
CREATE INDEX IF NOT EXISTS scores_rank ON scores (board, day, score DESC, seq ASC);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS score_days (day TEXT PRIMARY KEY, day_number INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS nonces (value TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS nonces_expiry ON nonces (expires);
DROP TABLE IF EXISTS nonce_budget;
CREATE TABLE IF NOT EXISTS nonce_budgets (
    owner TEXT NOT NULL,
    period INTEGER NOT NULL,
    used INTEGER NOT NULL,
    UNIQUE (owner, period)
);
CREATE INDEX IF NOT EXISTS nonce_budgets_period ON nonce_budgets (period);
CREATE TABLE IF NOT EXISTS budgets (
    name TEXT PRIMARY KEY,
    period_end INTEGER NOT NULL,
    used INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS budgets_end ON budgets (period_end);
CREATE TABLE IF NOT EXISTS admin_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at INTEGER NOT NULL,
    line TEXT NOT NULL
);
)sql";

// Files of earlier versions, one step per version (PRAGMA user_version): device ids become their
// hashes, since they are login secrets; users gain a ban flag and the moments the score check
// counts from.
constexpr const char* UPGRADE_TO_2 = R"sql(
UPDATE users SET device_id = cubrik_sha256(device_id);
ALTER TABLE users ADD COLUMN banned INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN scores_at INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 2;
)sql";

// The accepted upload before the latest, which the rise bound counts from.
constexpr const char* UPGRADE_TO_3 = R"sql(
ALTER TABLE users ADD COLUMN scores_before INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 3;
)sql";

// Rows removed per write at most, so that cleaning never holds the writer for long.
constexpr int PURGE_BATCH = 500;
// Used for nonces, nonce budgets and request budgets. A write adds at most one row to each of
// these tables and may remove up to 64 expired ones, so a backlog shrinks while requests come in.
constexpr int NONCE_PURGE_BATCH = 64;

// The text comes from the connection's latest error, so call this before another SQLite call on
// the same connection replaces it. db is null when SQLite could not even allocate the handle.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError("SQLite " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Copies the text at once, since SQLite's pointer lasts only until the statement is stepped or
// reset. NULL becomes an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

/// A row of "SELECT id, uid, username, mac_key, device_id, banned".
UserRecord UserFrom(sqlite3_stmt* statement) {
    // Columns are read by position, so a SELECT passed here must begin with these six in this
    // order; FindUser appends its own two as columns 6 and 7.
    return UserRecord{sqlite3_column_int64(statement, 0),
                      sqlite3_column_int64(statement, 1),
                      Text(statement, 2),
                      Text(statement, 3),
                      Text(statement, 4),
                      sqlite3_column_int64(statement, 5) != 0};
}

// The body of cubrik_sha256, which UPGRADE_TO_2 calls from SQL. SQLITE_TRANSIENT makes SQLite copy
// the result, because hash is destroyed on return.
void Sha256Function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const std::string hash = Platform::Net::Crypto::Sha256Hex(text ? text : "");
    sqlite3_result_text(context, hash.c_str(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
}

}  // namespace

// One SQLite handle with its prepared statements. Handles are opened with NOMUTEX, so two threads
// must not use one at the same time: the writer thread keeps its own, the checkpoint thread keeps
// its own, and readers borrow theirs through Lease.
struct SqliteBackendStore::Connection final {
    sqlite3* db = nullptr;
    // The key is the address of the SQL text, not its content. Pass string literals only: a text
    // built at run time could later share its address with another one and get the wrong
    // statement.
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    ~Connection() {
        // Statements go before the handle, since sqlite3_close_v2 leaves a handle alive as long as
        // statements remain. Both calls accept null, which covers a failed prepare and a failed
        // open.
        for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    // Runs one or several statements separated by semicolons and stops at the first error. The
    // message belongs to SQLite, so it is copied and freed before the throw.
    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw StoreError(std::string("SQLite: ") + text);
        }
    }

    /// A cached prepared statement, reset and cleared of bindings, with its bindings.
    template <typename... Values>
    sqlite3_stmt* Prepare(const char* sql, const Values&... values) {
        // A reference into the map, so the prepare below fills the cache entry itself. After a
        // failed prepare the entry stays null and the next call tries again.
        auto& statement = statements[sql];
        if (statement == nullptr) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
                SQLITE_OK) {
                Fail(db, "prepare");
            }
        }
        sqlite3_reset(statement);
        // A reset keeps the old bindings, so they are cleared separately; otherwise a parameter
        // left out of this call would silently keep the value of the previous one.
        sqlite3_clear_bindings(statement);
        // SQLite numbers parameters from 1, and the fold below runs from left to right, so the
        // first value becomes ?1. A parameter that appears twice in the SQL is bound once.
        int index = 0;
        (Bind(statement, ++index, values), ...);
        // The cache still owns the statement: callers reset it but must not finalize it, and
        // preparing the same literal again restarts it.
        return statement;
    }

    void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
        // SQLITE_TRANSIENT copies the text, because the caller's string may be a temporary that is
        // gone before the statement is stepped.
        if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            Fail(db, "bind");
        }
    }
    void Bind(sqlite3_stmt* statement, int index, const char* text) {
        Bind(statement, index, std::string(text));
    }
    void Bind(sqlite3_stmt* statement, int index, std::int64_t value) {
        if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) Fail(db, "bind");
    }
    void Bind(sqlite3_stmt* statement, int index, int value) { Bind(statement, index, std::int64_t{value}); }

    /// Steps a statement whose rows are not read; the number of rows it changed.
    int Run(sqlite3_stmt* statement) {
        // The reset comes before the check so that a failed statement is not left active either.
        // The count returned is that of the latest INSERT, UPDATE or DELETE, so it means nothing
        // after other kinds of statement.
        const int status = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (status != SQLITE_DONE && status != SQLITE_ROW) Fail(db, "step");
        return sqlite3_changes(db);
    }

    // After true the statement is still active and its columns can be read; the caller resets it
    // when finished. After false it has run to its end and holds no read open, which is why the
    // lookups may return at once when they find nothing.
    bool Row(sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) Fail(db, "step");
        return false;
    }

    /// The first column of the first row, or fallback.
    std::int64_t Integer(sqlite3_stmt* statement, std::int64_t fallback = 0) {
        // The value is taken before the reset, which invalidates the row. One step is also enough
        // for the INSERT and UPDATE statements with RETURNING, since SQLite makes all their
        // changes before it returns the first row.
        const std::int64_t value = Row(statement) ? sqlite3_column_int64(statement, 0) : fallback;
        sqlite3_reset(statement);
        return value;
    }
};

/// Borrows a connection for one call and gives it back, even when the call throws.
class SqliteBackendStore::Lease final {
public:
    // Takes the connection returned last, and opens a new one when none is idle, so the pool grows
    // to the number of calls that ran at once.
    explicit Lease(SqliteBackendStore& store) : _store(store) {
        {
            std::lock_guard guard(store._poolMutex);
            if (!store._idle.empty()) {
                _connection = std::move(store._idle.back());
                store._idle.pop_back();
            }
        }
        // Outside the lock, so that opening a file does not hold up other borrowers. If Open
        // throws, the constructor fails and the destructor does not run, so no empty connection
        // gets into the pool.
        if (!_connection) _connection = store.Open();
    }
    ~Lease() {
        std::lock_guard guard(_store._poolMutex);
        // The connection goes back as it is, with its prepared statements. A statement still
        // standing on a row would keep its read snapshot open in the pool, so users of a lease
        // reset theirs after reading a row.
        _store._idle.push_back(std::move(_connection));
    }
    Connection* operator->() { return _connection.get(); }
    Connection& operator*() { return *_connection; }

private:
    SqliteBackendStore& _store;
    std::unique_ptr<Connection> _connection;
};

namespace {

/// The process's write turn, then BEGIN IMMEDIATE ... COMMIT, rolled back when the scope ends
/// without Commit.
class Transaction final {
public:
    Transaction(SqliteBackendStore::Connection& connection, std::mutex& writeMutex)
        : _turn(writeMutex), _connection(connection) {
        // IMMEDIATE takes the write lock at the start, where the busy timeout can wait for another
        // process. A plain BEGIN would ask for it at the first write, and could then fail because
        // its snapshot had become old.
        _connection.Exec("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        // Calls SQLite directly because Exec throws, which a destructor must not do. The rollback
        // still runs inside the write turn, as members are destroyed after this body.
        if (!_done) sqlite3_exec(_connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        _connection.Exec("COMMIT");
        // Set only once COMMIT has succeeded; if it throws, the destructor rolls back.
        _done = true;
    }

private:
    // Declared first so that the turn is taken before anything else and given up last.
    std::lock_guard<std::mutex> _turn;
    SqliteBackendStore::Connection& _connection;
    bool _done = false;
};

}  // namespace

SqliteBackendStore::SqliteBackendStore(const std::string& path, int retentionDays)
    : _path(path), _retentionDays(retentionDays > 0 ? retentionDays : DEFAULT_RETENTION_DAYS) {
    // The file is opened and migrated before either thread starts, so neither sees an old schema,
    // and Migrate can fill the day lists without competing with the writer.
    _writerConnection = Open();
    Migrate(*_writerConnection);
    sqlite3_wal_hook(_writerConnection->db, &SqliteBackendStore::LogGrew, this);
    _writer = std::thread([this] { WriteBatches(); });
    _checkpointer = std::thread([this] { Checkpoints(); });
}

SqliteBackendStore::~SqliteBackendStore() {
    {
        std::lock_guard guard(_queueMutex);
        // Set under the mutex, so that a thread which has just found nothing to do cannot fall
        // asleep between the change and the wake-up. The writer still runs what is queued before
        // it ends, so callers waiting in Write get their answer.
        _stopping = true;
    }
    _queueWake.notify_all();
    _checkpointWake.notify_all();
    if (_writer.joinable()) _writer.join();
    if (_checkpointer.joinable()) _checkpointer.join();
}

void SqliteBackendStore::Enqueue(const std::shared_ptr<WriteJob>& job) {
    {
        std::lock_guard guard(_queueMutex);
        // Once closing has begun the writer may already be gone, and a job queued then would leave
        // its caller waiting forever.
        if (_stopping) throw StoreError("SQLite: the store is closing");
        _queue.push_back(job);
    }
    _queueWake.notify_one();
}

// Queues the change and blocks until its batch is finished. The change runs on the writer thread
// while the caller waits, so it may capture the caller's locals by reference. Returning false
// undoes the change without an error, and callers learn of it through those locals; an exception
// is thrown again here. A change must not call Write itself, since the writer would wait for its
// own answer.
void SqliteBackendStore::Write(const std::function<bool(Connection&)>& change, bool lasting) {
    auto job = std::make_shared<WriteJob>();
    job->change = change;
    job->lasting = lasting;
    auto done = job->done.get_future();
    Enqueue(job);
    done.get();
}

// Returns as soon as the job is queued, so change and done must own what they use. done runs on
// the writer thread after the batch and must not throw. Since the job is not lasting, a batch of
// such jobs alone commits with synchronous=NORMAL, and a power loss may take it back.
void SqliteBackendStore::WriteBehind(std::function<bool(Connection&)> change,
                                     std::function<void(bool)> done) {
    auto job = std::make_shared<WriteJob>();
    job->change = std::move(change);
    job->lasting = false;
    job->behind = std::move(done);
    Enqueue(job);
}

void SqliteBackendStore::WriteBatches() {
    Connection& connection = *_writerConnection;
    bool synced = true;  // as Open leaves it
    for (;;) {
        std::vector<std::shared_ptr<WriteJob>> batch;
        {
            std::unique_lock lock(_queueMutex);
            _queueWake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The wait ends with an empty queue only when the store is stopping, so this exit is
            // reached after the last job.
            if (_queue.empty()) return;
            const std::size_t take = std::min(_queue.size(), MAX_BATCH);
            batch.assign(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(take));
            _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(take));
        }
        // One transaction and one sync for the whole batch; each change in a savepoint of its
        // own, so that a refused or failed one is undone alone. Nobody hears of a change before
        // COMMIT has returned, so whatever was answered to last is on the disk.
        std::vector<std::exception_ptr> failures(batch.size());
        try {
            // A sync only for a batch that holds a change that must last; the WAL's sync then
            // takes the earlier unsynced batches' frames with it.
            bool lasting = false;
            // One lasting job is enough: with three jobs of which only the second is lasting, all
            // three commit under FULL.
            for (const auto& job : batch) lasting = lasting || job->lasting;
            if (lasting != synced) {
                connection.Exec(lasting ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
                synced = lasting;
            }
            connection.Exec("BEGIN IMMEDIATE");
            for (std::size_t i = 0; i < batch.size(); ++i) {
                connection.Exec("SAVEPOINT change");
                bool keep = false;
                try {
                    keep = batch[i]->change(connection);
                } catch (...) {
                    // keep is still false here, so the change is undone below and the loop goes
                    // on. If the second of three jobs throws, the first and third are still
                    // committed and only the second caller gets the exception.
                    failures[i] = std::current_exception();
                }
                // ROLLBACK TO undoes the work but leaves the savepoint open; without the RELEASE
                // after it the next job's savepoint would nest inside this one.
                connection.Exec(keep ? "RELEASE change" : "ROLLBACK TO change; RELEASE change");
            }
            connection.Exec("COMMIT");
        } catch (...) {
            // Reached when something outside a change fails, such as BEGIN or COMMIT. Errors are
            // ignored, since after a failed BEGIN there is nothing to roll back.
            sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
            const std::exception_ptr failure = std::current_exception();
            // Nothing of the batch was stored, so every job fails, including those whose change
            // had succeeded.
            for (auto& each : failures) each = failure;
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i]->behind) {
                // True means that the batch was committed and the change did not throw. No store
                // mutex is held here, so the callback may take _guardMutex.
                batch[i]->behind(!failures[i]);
            } else if (failures[i]) {
                batch[i]->done.set_exception(failures[i]);
            } else {
                batch[i]->done.set_value();
            }
        }
    }
}

// SQLite calls this on the writer's thread after a commit, with the number of pages now in the
// log. It only raises a flag, as copying here would delay the answers to the batch. Any result but
// SQLITE_OK would make the finished COMMIT look failed.
int SqliteBackendStore::LogGrew(void* store, sqlite3*, const char*, int pages) {
    auto& self = *static_cast<SqliteBackendStore*>(store);
    if (pages >= CHECKPOINT_PAGES) {
        {
            std::lock_guard guard(self._queueMutex);
            self._checkpointDue = true;
        }
        self._checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

void SqliteBackendStore::Checkpoints() {
    std::unique_ptr<Connection> connection;
    // Declared after connection and therefore released first, so the connection is closed without
    // holding the queue's mutex.
    std::unique_lock lock(_queueMutex);
    while (!_stopping) {
        // Also now and then without being asked, so that a quiet server's log goes too.
        _checkpointWake.wait_for(lock, std::chrono::seconds(30),
                                 [this] { return _stopping || _checkpointDue; });
        if (_stopping) break;
        // Cleared before the work, so that growth reported during the checkpoint asks for another
        // round.
        _checkpointDue = false;
        // The same mutex guards the write queue; keeping it during the copy would stop every
        // Enqueue.
        lock.unlock();
        try {
            if (!connection) connection = Open();
            // PASSIVE: copies what no reader still needs and never waits for the writer.
            connection->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StoreError&) {
            // The next round tries again; meanwhile the log only grows.
            connection.reset();
        }
        lock.lock();
    }
}

std::unique_ptr<SqliteBackendStore::Connection> SqliteBackendStore::Open() const {
    // The settings below are made for each new connection because synchronous, foreign_keys and
    // wal_autocheckpoint belong to the connection and not to the file; foreign_keys is normally
    // off by default.
    auto connection = std::make_unique<Connection>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
        // Even a failed open usually leaves a handle, which holds the message for Fail and is
        // closed by Connection's destructor.
        Fail(connection->db, "cannot open " + _path);
    }
    // Only other processes on the same file can hold the lock here; this one queues its writers.
    sqlite3_busy_timeout(connection->db, 2000);
    // FULL: a commit is on the disk when COMMIT returns, so an acknowledged upload survives a
    // power loss; the writer's batches keep that to one sync for many requests.
    // No connection copies the log into the database on commit (the checkpoint thread does), and
    // the log is cut back to 64 MiB after it has been copied whole.
    connection->Exec(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
        "PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=67108864;");
    return connection;
}

void SqliteBackendStore::Migrate(Connection& connection) {
    // All steps share one transaction, user_version included, so an interrupted upgrade leaves the
    // file as it was. A second process starting on the same file waits at BEGIN and then reads the
    // version already raised.
    Transaction transaction(connection, _writeMutex);
    connection.Exec(SCHEMA);
    if (connection.Integer(connection.Prepare("PRAGMA user_version")) < 2) {
        // Registered for this connection alone, and only when the upgrade that needs it is about
        // to run.
        sqlite3_create_function(connection.db, "cubrik_sha256", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                nullptr, Sha256Function, nullptr, nullptr);
        connection.Exec(UPGRADE_TO_2);
    }
    if (connection.Integer(connection.Prepare("PRAGMA user_version")) < 3) connection.Exec(UPGRADE_TO_3);
    // Files from before the stored sequence and the day list: one scan, once.
    if (connection.Integer(connection.Prepare("SELECT COUNT(*) FROM counters WHERE name = 'seq'")) == 0) {
        // With no scores MAX is NULL, which the column refuses, so COALESCE starts the counter at
        // 0. From then on the row exists and this block is skipped.
        connection.Run(connection.Prepare(
            "INSERT INTO counters (name, value) SELECT 'seq', COALESCE(MAX(seq), 0) FROM scores"));
        sqlite3_stmt* days = connection.Prepare("SELECT DISTINCT day FROM scores WHERE day <> ''");
        std::vector<std::string> found;
        while (connection.Row(days)) found.push_back(Text(days, 0));
        sqlite3_reset(days);
        for (const std::string& day : found) NoteDay(connection, day);
    }
    // Refills the in-memory day lists at each start. A day keeps its row in score_days until its
    // last scores are deleted, so a purge cut short by a shutdown is queued again here.
    sqlite3_stmt* days = connection.Prepare("SELECT day, day_number FROM score_days");
    std::vector<std::string> known;
    while (connection.Row(days)) known.push_back(Text(days, 0));
    // The names are collected and the statement is finished first, because NoteDay inserts into
    // the table being read.
    sqlite3_reset(days);
    for (const std::string& day : known) NoteDay(connection, day);
    transaction.Commit();
}

// Records a day when it is first seen and queues days past the retention for PurgeSome. It takes
// no lock: it is called by Migrate before the threads start and by the writer afterwards.
void SqliteBackendStore::NoteDay(Connection& connection, const std::string& day) {
    if (_knownDays.contains(day)) return;
    const auto number = GameDay::Number(day);
    // A text that is no day is left out, so everything in _knownDays has a number and the
    // dereference below is valid.
    if (!number) return;
    connection.Run(connection.Prepare("INSERT OR IGNORE INTO score_days (day, day_number) VALUES (?1, ?2)",
                                      day, *number));
    _knownDays.insert(day);
    if (*number > _newestDay) _newestDay = *number;
    for (auto it = _knownDays.begin(); it != _knownDays.end();) {
        // With a retention of 7 and a newest day of 100, days up to 93 are queued and 94 to 100
        // stay, seven in all. The count runs from the newest day seen, not from the clock.
        if (*GameDay::Number(*it) <= _newestDay - _retentionDays) {
            _purgeDays.push_back(*it);
            it = _knownDays.erase(it);
        } else {
            ++it;
        }
    }
}

// Removes one batch of one old day inside the caller's transaction, so the cost is spread over
// uploads. The rows are picked by a subquery because SQLite accepts LIMIT directly on DELETE only
// when built with that option.
void SqliteBackendStore::PurgeSome(Connection& connection) {
    if (_purgeDays.empty()) return;
    const std::string day = _purgeDays.back();
    const int removed = connection.Run(
        connection.Prepare("DELETE FROM scores WHERE rowid IN (SELECT rowid FROM scores "
                           "WHERE board IN ('today_high_score', 'today_sum_score') AND day = ?1 LIMIT ?2)",
                           day, PURGE_BATCH));
    // A short batch means the day is empty. 1200 rows take three calls (500, 500, 200); exactly
    // 1000 also take three, the last removing none. Only then does the day leave score_days, so
    // that a restart can resume.
    if (removed < PURGE_BATCH) {
        connection.Run(connection.Prepare("DELETE FROM score_days WHERE day = ?1", day));
        _purgeDays.pop_back();
    }
}

std::optional<UserRecord> SqliteBackendStore::LoginDevice(const std::string& deviceHash,
                                                          const std::string& newTokenHash,
                                                          const std::string& newMacKey,
                                                          std::optional<std::int64_t> createdAt) {
    std::optional<UserRecord> user;
    Write([&](Connection& connection) {
        // Without createdAt an unknown device is not registered, and the UPDATE below then finds
        // no row. With it, a known device keeps its uid and key because of NOT EXISTS. The first
        // uid is 100001, and the next is one above the highest; the write lock keeps two
        // registrations from taking the same number.
        if (createdAt) {
            connection.Run(
                connection.Prepare("INSERT INTO users (uid, device_id, mac_key, created_at) "
                                   "SELECT (SELECT COALESCE(MAX(uid), 100000) + 1 FROM users), ?1, ?2, ?3 "
                                   "WHERE NOT EXISTS (SELECT 1 FROM users WHERE device_id = ?1)",
                                   deviceHash, newMacKey, *createdAt));
        }
        // The new token replaces the old one, which stops matching from this commit on. No row
        // changed means an unknown device, and the caller gets no user.
        if (connection.Run(connection.Prepare("UPDATE users SET token_hash = ?1 WHERE device_id = ?2",
                                              newTokenHash, deviceHash)) == 0) {
            return false;
        }
        sqlite3_stmt* select = connection.Prepare(
            "SELECT id, uid, username, mac_key, device_id, banned FROM users WHERE device_id = ?1",
            deviceHash);
        if (!connection.Row(select)) throw StoreError("the device's user vanished");
        user = UserFrom(select);
        sqlite3_reset(select);
        return true;
    });
    return user;
}

// Reads on a borrowed connection and so does not queue behind the writer; in WAL mode it sees the
// last committed state. token_hash is unique, so there is at most one row.
std::optional<UserRecord> SqliteBackendStore::FindByTokenHash(const std::string& tokenHash) {
    Lease connection(*this);
    sqlite3_stmt* select = connection->Prepare(
        "SELECT id, uid, username, mac_key, device_id, banned FROM users WHERE token_hash = ?1", tokenHash);
    if (!connection->Row(select)) return std::nullopt;
    const UserRecord user = UserFrom(select);
    // Ends the read: a snapshot left open in the pool would keep the checkpoint from copying the
    // whole log.
    sqlite3_reset(select);
    return user;
}

bool SqliteBackendStore::SpendBudget(const std::string& key, std::int64_t nowSeconds,
                                     std::int64_t periodSeconds, std::int64_t budget) {
    bool spent = false;
    Write([&](Connection& connection) {
        // The end of the current period: at second 125 with periods of 60 it is (2 + 1) * 60 =
        // 180. periodSeconds must not be zero.
        const std::int64_t periodEnd = (nowSeconds / periodSeconds + 1) * periodSeconds;
        // Counts first and compares afterwards. With a budget of 3 the fourth call gets 4, returns
        // false, and the rollback leaves 3 stored. When the period's end differs from the stored
        // one, the count starts again at 1.
        const std::int64_t used = connection.Integer(connection.Prepare(
            "INSERT INTO budgets (name, period_end, used) VALUES (?1, ?2, 1) ON CONFLICT (name) DO UPDATE "
            "SET "
            "used = CASE WHEN budgets.period_end = excluded.period_end THEN budgets.used + 1 ELSE 1 END, "
            "period_end = excluded.period_end RETURNING used",
            key, periodEnd));
        // A refusal is undone: it counts nothing.
        if (used > budget) return false;
        connection.Run(connection.Prepare(
            "DELETE FROM budgets WHERE name IN (SELECT name FROM budgets WHERE period_end <= ?1 LIMIT ?2)",
            nowSeconds, NONCE_PURGE_BATCH));
        spent = true;
        return true;
    });
    return spent;
}

bool SqliteBackendStore::SetUsername(std::int64_t uid, const std::string& username) {
    bool changed = false;
    Write([&](Connection& connection) {
        // Counts matched rows, so setting the name a user already has is still true; false means
        // there is no such uid.
        changed = connection.Run(
                      connection.Prepare("UPDATE users SET username = ?1 WHERE uid = ?2", username, uid)) > 0;
        return changed;
    });
    return changed;
}

bool SqliteBackendStore::StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload,
                                     std::optional<RiseBound> bound) {
    bool accepted = false;
    Write([&](Connection& connection) {
        if (bound) {
            // The time counts from the accepted upload before the latest, or from the account's
            // creation if that is later. After uploads at 100 and 160, one at 170 is measured from
            // 100.
            const std::int64_t since = connection.Integer(
                connection.Prepare("SELECT MAX(scores_before, created_at) FROM users WHERE id = ?1", userId));
            // At 10 points per second and 60 seconds since then, 10 * (60 + 1) = 610 points are
            // allowed. The extra second leaves room for an upload within the same second, and the
            // maximum with 0 covers a clock that went back.
            const std::int64_t allowed =
                bound->pointsPerSecond * (std::max<std::int64_t>(bound->nowSeconds - since, 0) + 1);
            // A board without a row for this user counts as 0, so a first sum is measured whole.
            const auto stored = [&](const char* board, const std::string& boardDay) {
                return connection.Integer(connection.Prepare(
                    "SELECT score FROM scores WHERE board = ?1 AND day = ?2 AND user_id = ?3", board,
                    boardDay, userId));
            };
            // A sum by its rise; a new high whole, since all of a round was played inside the window.
            const auto highTooFast = [&](const std::optional<std::int64_t>& high, const char* board,
                                         const std::string& boardDay) {
                // A high that does not beat the stored one passes, since put would not store it
                // anyway.
                return high && *high > allowed && *high > stored(board, boardDay);
            };
            if (upload.historySum - stored("history_sum_score", "") > allowed ||
                upload.todaySum - stored("today_sum_score", day) > allowed ||
                highTooFast(upload.todayHigh, "today_high_score", day) ||
                highTooFast(upload.historyHigh, "history_high_score", ""))
                return false;
            // Only an accepted upload moves the two times. SQL evaluates both right-hand sides on
            // the old row, so scores_before receives the previous scores_at.
            connection.Run(
                connection.Prepare("UPDATE users SET scores_before = scores_at, scores_at = ?1 WHERE id = ?2",
                                   bound->nowSeconds, userId));
        }
        // Four numbers taken from the stored counter: the order of reaching holds across restarts
        // and across processes on the same file, and start-up never scans the boards for it.
        std::int64_t sequence = connection.Integer(
            connection.Prepare("UPDATE counters SET value = value + 4 WHERE name = 'seq' RETURNING value"));
        // Integer gives 0 when no row was updated; an existing counter starts at 0 and returns at
        // least 4.
        if (sequence == 0) throw StoreError("SQLite: the sequence counter is missing");
        // If the counter goes from 40 to 44, the puts below use 41 to 44. An absent high leaves a
        // gap, which does not matter because only the order counts.
        sequence -= 4;
        // Replaces a row only for a strictly higher score. An equal score keeps its old seq, so
        // the user does not fall behind others who reached it later.
        const auto put = [&](const char* board, const std::string& boardDay, std::int64_t score) {
            connection.Run(connection.Prepare(
                "INSERT INTO scores (board, day, user_id, score, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT (board, day, user_id) DO UPDATE SET score = excluded.score, seq = excluded.seq "
                "WHERE excluded.score > scores.score",
                board, boardDay, userId, score, ++sequence));
        };
        put("today_sum_score", day, upload.todaySum);
        put("history_sum_score", "", upload.historySum);
        if (upload.todayHigh) put("today_high_score", day, *upload.todayHigh);
        if (upload.historyHigh) put("history_high_score", "", *upload.historyHigh);
        // In the same transaction as the scores, so that a day with rows is also listed for its
        // later purge.
        NoteDay(connection, day);
        PurgeSome(connection);
        accepted = true;
        return true;
    });
    return accepted;
}

std::vector<RankEntry> SqliteBackendStore::TopPage(const std::string& board, const std::string& day,
                                                   int limit) {
    Lease connection(*this);
    // The index scores_rank already holds this order, with the lower seq first among equal scores,
    // so SQLite can stop after limit rows.
    sqlite3_stmt* select = connection->Prepare(
        "SELECT s.user_id, s.score, u.username FROM scores s JOIN users u ON u.id = s.user_id "
        "WHERE s.board = ?1 AND s.day = ?2 ORDER BY s.score DESC, s.seq ASC LIMIT ?3",
        board, day, limit);
    std::vector<RankEntry> entries;
    // The guard keeps a negative limit from turning into a huge size. SQLite itself reads a
    // negative LIMIT as no limit.
    entries.reserve(static_cast<std::size_t>(limit > 0 ? limit : 0));
    while (connection->Row(select)) {
        entries.push_back(
            RankEntry{sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1), Text(select, 2)});
    }
    sqlite3_reset(select);
    return entries;
}

// Answers before the record is written. _pending holds values whose record is not committed yet
// and _spent the counts of the current period, so together they cover the time until the writer
// catches up; the tables supply what was committed earlier, also before a restart. _guardMutex is
// not held during the database reads.
NonceStore::Verdict SqliteBackendStore::Admit(const std::string& randomStr, const std::string& owner,
                                              std::int64_t expiresAt, std::int64_t nowSeconds,
                                              std::int64_t periodSeconds, std::int64_t budget) {
    // Reserved first, so that of two requests with one value only one passes, even before either
    // record is committed.
    {
        std::lock_guard guard(_guardMutex);
        // Has to come before the lookup below. A value leaves _pending after its commit, so a
        // request that can insert it again here will find the committed row there.
        if (!_pending.insert(randomStr).second) return Verdict::REPLAYED;
    }
    // For the exits before the record is queued; without it the value would stay reserved and a
    // later attempt would be refused as a replay.
    const auto release = [&] {
        std::lock_guard guard(_guardMutex);
        _pending.erase(randomStr);
    };
    const std::int64_t period = nowSeconds / periodSeconds;
    // The newline separates owner and period, which the cleaning below relies on.
    const std::string budgetKey = owner + "\n" + std::to_string(period);
    std::optional<std::int64_t> stored;
    try {
        Lease connection(*this);
        // Committed before (by this process, or before a restart) and not expired yet.
        if (connection->Integer(connection->Prepare(
                "SELECT COUNT(*) FROM nonces WHERE value = ?1 AND expires > ?2", randomStr, nowSeconds)) >
            0) {
            release();
            return Verdict::REPLAYED;
        }
        bool known = false;
        {
            std::lock_guard guard(_guardMutex);
            known = _spent.contains(budgetKey);
        }
        // The table is asked only when memory has no count for this owner and period, as in the
        // first request after a start. The count in memory may be ahead of the table, since queued
        // records are not in it yet.
        if (!known) {
            stored = connection->Integer(connection->Prepare(
                "SELECT used FROM nonce_budgets WHERE owner = ?1 AND period = ?2", owner, period));
        }
    } catch (...) {
        release();
        throw;
    }
    {
        std::lock_guard guard(_guardMutex);
        if (period > _spentPeriod) {
            // The counts of earlier periods are of no further use.
            std::erase_if(_spent, [&](const auto& entry) {
                // The newline belongs to the comparison: for period 12 a key ending in 112 must
                // not match.
                return !entry.first.ends_with("\n" + std::to_string(period));
            });
            _spentPeriod = period;
        }
        // If another request has entered the count since the check above, try_emplace keeps that
        // one and ignores the older number read from the table.
        auto& used = _spent.try_emplace(budgetKey, stored.value_or(0)).first->second;
        // Refused attempts leave nothing behind: neither the value used nor the count raised.
        if (used >= budget) {
            // Erased directly, because release would lock _guardMutex a second time.
            _pending.erase(randomStr);
            return Verdict::OVER_BUDGET;
        }
        // Raised before the record is written, so requests arriving meanwhile already see it. With
        // a budget of 3, counts 0, 1 and 2 pass and 3 is refused.
        ++used;
    }
    try {
        WriteBehind(
            [=](Connection& connection) {
                // Captured by copy, as this runs after Admit has returned. A row with the same
                // value is renewed only if it has expired.
                connection.Run(connection.Prepare(
                    "INSERT INTO nonces (value, expires) VALUES (?1, ?2) "
                    "ON CONFLICT (value) DO UPDATE SET expires = excluded.expires WHERE nonces.expires <= ?3",
                    randomStr, expiresAt, nowSeconds));
                connection.Run(
                    connection.Prepare("INSERT INTO nonce_budgets (owner, period, used) VALUES (?1, ?2, 1) "
                                       "ON CONFLICT (owner, period) DO UPDATE SET used = used + 1",
                                       owner, period));
                connection.Run(
                    connection.Prepare("DELETE FROM nonces WHERE value IN (SELECT value FROM nonces WHERE "
                                       "expires <= ?1 LIMIT ?2)",
                                       nowSeconds, NONCE_PURGE_BATCH));
                connection.Run(connection.Prepare(
                    "DELETE FROM nonce_budgets WHERE rowid IN (SELECT rowid FROM nonce_budgets WHERE "
                    "period < ?1 LIMIT ?2)",
                    period, NONCE_PURGE_BATCH));
                return true;
            },
            // Kept in memory when the record could not be written, so the value stays refused.
            [this, randomStr](bool committed) {
                if (!committed) return;
                std::lock_guard guard(_guardMutex);
                // Follows the commit, so at every moment either _pending or the table knows the
                // value.
                _pending.erase(randomStr);
            });
    } catch (...) {
        // The job was not queued, as when the store is closing, so no callback will come to free
        // the value.
        release();
        throw;
    }
    return Verdict::FRESH;
}

std::int64_t SqliteBackendStore::DailyRowCount() {
    Lease connection(*this);
    // Rows of the history boards carry an empty day and are left out.
    return connection->Integer(connection->Prepare("SELECT COUNT(*) FROM scores WHERE day <> ''"));
}

std::int64_t SqliteBackendStore::NonceCount() {
    Lease connection(*this);
    // Includes expired nonces that no purge has reached yet.
    return connection->Integer(connection->Prepare("SELECT COUNT(*) FROM nonces"));
}

std::optional<UserDetails> SqliteBackendStore::FindByUid(std::int64_t uid) {
    return FindUser("uid", uid);
}

std::optional<UserDetails> SqliteBackendStore::FindById(std::int64_t id) {
    return FindUser("id", id);
}

std::optional<UserDetails> SqliteBackendStore::FindUser(const char* column, std::int64_t value) {
    Lease connection(*this);
    // Picks one of two literals instead of joining the column into the text, because Prepare
    // caches by address. Any column other than "uid" searches by id.
    sqlite3_stmt* select = connection->Prepare(std::string(column) == "uid"
                                                   ? "SELECT id, uid, username, mac_key, device_id, banned, "
                                                     "created_at, scores_at FROM users WHERE uid = ?1"
                                                   : "SELECT id, uid, username, mac_key, device_id, banned, "
                                                     "created_at, scores_at FROM users WHERE id = ?1",
                                               value);
    if (!connection->Row(select)) return std::nullopt;
    const UserDetails details{UserFrom(select), sqlite3_column_int64(select, 6),
                              sqlite3_column_int64(select, 7)};
    sqlite3_reset(select);
    return details;
}

std::vector<ScoreRecord> SqliteBackendStore::ScoresOf(std::int64_t userId) {
    Lease connection(*this);
    sqlite3_stmt* select =
        connection->Prepare("SELECT board, day, score FROM scores WHERE user_id = ?1", userId);
    std::vector<ScoreRecord> records;
    while (connection->Row(select))
        records.push_back(ScoreRecord{Text(select, 0), Text(select, 1), sqlite3_column_int64(select, 2)});
    sqlite3_reset(select);
    // Day keys do not sort as text ("2026-10-1" before "2026-9-30").
    std::sort(records.begin(), records.end(), [](const ScoreRecord& a, const ScoreRecord& b) {
        // A day that has no number counts as -1 and comes before day 0 and later ones; within a
        // day the board name decides.
        const auto dayA = GameDay::Number(a.day).value_or(-1), dayB = GameDay::Number(b.day).value_or(-1);
        return dayA != dayB ? dayA < dayB : a.board < b.board;
    });
    return records;
}

std::int64_t SqliteBackendStore::RemoveScores(std::int64_t userId, std::int64_t nowSeconds) {
    std::int64_t removed = 0;
    Write([&](Connection& connection) {
        removed = connection.Run(connection.Prepare("DELETE FROM scores WHERE user_id = ?1", userId));
        // Both times move to now, so the next bounded upload is measured from the removal: 30
        // seconds later at 10 points per second it may bring 310 points, not the sum of all the
        // time since earlier uploads.
        connection.Run(connection.Prepare("UPDATE users SET scores_at = ?1, scores_before = ?1 WHERE id = ?2",
                                          nowSeconds, userId));
        return true;
    });
    return removed;
}

bool SqliteBackendStore::SetBanned(std::int64_t uid, bool banned) {
    bool changed = false;
    Write([&](Connection& connection) {
        // Counts matched rows, so banning a user who is already banned returns true; false means
        // an unknown uid.
        changed = connection.Run(connection.Prepare("UPDATE users SET banned = ?1 WHERE uid = ?2",
                                                    std::int64_t{banned ? 1 : 0}, uid)) > 0;
        return changed;
    });
    return changed;
}

void SqliteBackendStore::RecordAction(const AdminAction& action) {
    Write([&](Connection& connection) {
        connection.Run(
            connection.Prepare("INSERT INTO admin_log (at, line) VALUES (?1, ?2)", action.at, action.line));
        return true;
    });
}

std::vector<AdminAction> SqliteBackendStore::RecentActions(int limit) {
    Lease connection(*this);
    // Newest first by id, the order of recording, so a change of the clock does not reorder the
    // list.
    sqlite3_stmt* select =
        connection->Prepare("SELECT at, line FROM admin_log ORDER BY id DESC LIMIT ?1", limit);
    std::vector<AdminAction> actions;
    while (connection->Row(select))
        actions.push_back(AdminAction{sqlite3_column_int64(select, 0), Text(select, 1)});
    sqlite3_reset(select);
    return actions;
}

}  // namespace Server
