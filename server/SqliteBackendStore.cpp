#include "server/SqliteBackendStore.h"

#include <sqlite3.h>

#include <unordered_map>

namespace Server {

namespace {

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
)sql";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

struct SqliteBackendStore::Connection final {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw StoreError(std::string("SQLite: ") + text);
        }
    }

    /// A cached prepared statement, reset and cleared of bindings.
    sqlite3_stmt* Prepare(const char* sql) {
        auto& statement = statements[sql];
        if (statement == nullptr) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
                SQLITE_OK) {
                Fail(db, "prepare");
            }
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return statement;
    }

    void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
        if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            Fail(db, "bind");
        }
    }

    void BindInt(sqlite3_stmt* statement, int index, std::int64_t value) {
        if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) Fail(db, "bind");
    }

    /// Steps a statement that returns no rows.
    void Run(sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (status != SQLITE_DONE && status != SQLITE_ROW) Fail(db, "step");
    }

    bool Row(sqlite3_stmt* statement) {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) Fail(db, "step");
        return false;
    }
};

/// Borrows a connection for one call and gives it back, even when the call throws.
class SqliteBackendStore::Lease final {
public:
    explicit Lease(SqliteBackendStore& store) : _store(store) {
        {
            std::lock_guard guard(store._poolMutex);
            if (!store._idle.empty()) {
                _connection = std::move(store._idle.back());
                store._idle.pop_back();
            }
        }
        if (!_connection) _connection = store.Open();
    }
    ~Lease() {
        std::lock_guard guard(_store._poolMutex);
        _store._idle.push_back(std::move(_connection));
    }
    Connection* operator->() { return _connection.get(); }
    Connection& operator*() { return *_connection; }

private:
    SqliteBackendStore& _store;
    std::unique_ptr<Connection> _connection;
};

/// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope ends without Commit.
class Transaction final {
public:
    explicit Transaction(SqliteBackendStore::Connection& connection) : _connection(connection) {
        _connection.Exec("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (!_done) sqlite3_exec(_connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        _connection.Exec("COMMIT");
        _done = true;
    }

private:
    SqliteBackendStore::Connection& _connection;
    bool _done = false;
};

SqliteBackendStore::SqliteBackendStore(const std::string& path) : _path(path) {
    auto connection = Open();
    connection->Exec(SCHEMA);
    sqlite3_stmt* statement = connection->Prepare("SELECT COALESCE(MAX(seq), 0) FROM scores");
    if (connection->Row(statement)) _sequence = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    _idle.push_back(std::move(connection));
}

SqliteBackendStore::~SqliteBackendStore() = default;

std::unique_ptr<SqliteBackendStore::Connection> SqliteBackendStore::Open() const {
    auto connection = std::make_unique<Connection>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
        Fail(connection->db, "cannot open " + _path);
    }
    sqlite3_busy_timeout(connection->db, 5000);
    connection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    return connection;
}

UserRecord SqliteBackendStore::LoginDevice(const std::string& deviceId, const std::string& newTokenHash,
                                           const std::string& newMacKey) {
    Lease connection(*this);
    Transaction transaction(*connection);
    sqlite3_stmt* insert = connection->Prepare(
        "INSERT INTO users (uid, device_id, mac_key) "
        "SELECT (SELECT COALESCE(MAX(uid), 100000) + 1 FROM users), ?1, ?2 "
        "WHERE NOT EXISTS (SELECT 1 FROM users WHERE device_id = ?1)");
    connection->BindText(insert, 1, deviceId);
    connection->BindText(insert, 2, newMacKey);
    connection->Run(insert);
    sqlite3_stmt* update = connection->Prepare("UPDATE users SET token_hash = ?1 WHERE device_id = ?2");
    connection->BindText(update, 1, newTokenHash);
    connection->BindText(update, 2, deviceId);
    connection->Run(update);
    sqlite3_stmt* select =
        connection->Prepare("SELECT id, uid, username, mac_key FROM users WHERE device_id = ?1");
    connection->BindText(select, 1, deviceId);
    UserRecord user;
    if (!connection->Row(select)) throw StoreError("the device's user vanished");
    user.id = sqlite3_column_int64(select, 0);
    user.uid = sqlite3_column_int64(select, 1);
    user.username = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    user.macKey = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
    sqlite3_reset(select);
    transaction.Commit();
    return user;
}

std::optional<UserRecord> SqliteBackendStore::FindByTokenHash(const std::string& tokenHash) {
    Lease connection(*this);
    sqlite3_stmt* select =
        connection->Prepare("SELECT id, uid, username, mac_key FROM users WHERE token_hash = ?1");
    connection->BindText(select, 1, tokenHash);
    if (!connection->Row(select)) return std::nullopt;
    UserRecord user;
    user.id = sqlite3_column_int64(select, 0);
    user.uid = sqlite3_column_int64(select, 1);
    user.username = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    user.macKey = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
    sqlite3_reset(select);
    return user;
}

bool SqliteBackendStore::SetUsername(std::int64_t uid, const std::string& username) {
    Lease connection(*this);
    Transaction transaction(*connection);
    sqlite3_stmt* update = connection->Prepare("UPDATE users SET username = ?1 WHERE uid = ?2");
    connection->BindText(update, 1, username);
    connection->BindInt(update, 2, uid);
    connection->Run(update);
    const bool changed = sqlite3_changes(connection->db) > 0;
    transaction.Commit();
    return changed;
}

void SqliteBackendStore::StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload) {
    Lease connection(*this);
    Transaction transaction(*connection);
    const auto put = [&](const char* board, const std::string& boardDay, std::int64_t score) {
        sqlite3_stmt* upsert = connection->Prepare(
            "INSERT INTO scores (board, day, user_id, score, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (board, day, user_id) DO UPDATE SET score = excluded.score, "
            "seq = CASE WHEN scores.score = excluded.score THEN scores.seq ELSE excluded.seq END");
        connection->BindText(upsert, 1, board);
        connection->BindText(upsert, 2, boardDay);
        connection->BindInt(upsert, 3, userId);
        connection->BindInt(upsert, 4, score);
        connection->BindInt(upsert, 5, ++_sequence);
        connection->Run(upsert);
    };
    put("today_sum_score", day, upload.todaySum);
    put("history_sum_score", "", upload.historySum);
    if (upload.todayHigh) put("today_high_score", day, *upload.todayHigh);
    if (upload.historyHigh) put("history_high_score", "", *upload.historyHigh);
    transaction.Commit();
}

std::vector<RankEntry> SqliteBackendStore::RankPage(const std::string& board, const std::string& day,
                                                    int offset, int limit) {
    Lease connection(*this);
    sqlite3_stmt* select = connection->Prepare(
        "SELECT s.user_id, s.score, u.username FROM scores s JOIN users u ON u.id = s.user_id "
        "WHERE s.board = ?1 AND s.day = ?2 ORDER BY s.score DESC, s.seq ASC LIMIT ?3 OFFSET ?4");
    connection->BindText(select, 1, board);
    connection->BindText(select, 2, day);
    connection->BindInt(select, 3, limit);
    connection->BindInt(select, 4, offset);
    std::vector<RankEntry> entries;
    entries.reserve(static_cast<std::size_t>(limit > 0 ? limit : 0));
    while (connection->Row(select)) {
        entries.push_back(RankEntry{sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
                                    reinterpret_cast<const char*>(sqlite3_column_text(select, 2))});
    }
    sqlite3_reset(select);
    return entries;
}

}  // namespace Server
