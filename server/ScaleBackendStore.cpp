// Checks that must be atomic (nonce with budget, a page with its names) run as Lua scripts in Redis; the
// schema is made under an advisory lock, so processes starting together do not race to create it.
#include "server/ScaleBackendStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#include "server/GameDay.h"

namespace Server {

namespace {

using Reply = RedisPool::Reply;

constexpr std::int64_t TIE_EPOCH_MICROS = 1'767'225'600'000'000;  // 2026-01-01 00:00 UTC
// Tie keys count down from here, in microseconds since the epoch above (317 years).
constexpr std::int64_t TIE_LAST = 9'999'999'999'999'999;
constexpr std::int64_t TOKEN_CACHE_SECONDS = 300;
// The cached value of a token that a later login replaced.
constexpr const char* REVOKED = "revoked";
// Named anew with the boards' member form, so that a Redis holding boards of the earlier form is
// copied again from PostgreSQL.
constexpr const char* LOADED_KEY = "cubrik:ranks-loaded";
constexpr const char* NAMES_KEY = "cubrik:names";
// Raised by every name change and every copy from PostgreSQL: all cached pages are read again.
constexpr const char* NAMES_VERSION_KEY = "cubrik:version:names";
constexpr std::int64_t CACHED_PAGE_SIZE = 100;
// The moment from which Redis remembers used values, and the server it was taken on.
constexpr const char* MEMORY_KEY = "cubrik:replay-memory";
constexpr const char* RESTORING_KEY = "cubrik:restoring";
// Server clocks may differ by this much; a value signed later than this ahead of its server's
// clock is also kept in PostgreSQL, since Redis may lose it while it could still pass.
constexpr std::int64_t CLOCK_MARGIN_SECONDS = 5;
// Rows per query and per pipeline during a restore; a batch shorter than this ends the walk.
constexpr int RESTORE_BATCH = 5000;

// Two processes starting at once must not both create the same tables.
constexpr const char* SCHEMA = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(7152026);
CREATE TABLE IF NOT EXISTS users (
    id BIGSERIAL PRIMARY KEY,
    uid BIGINT NOT NULL UNIQUE,
    device_id TEXT NOT NULL UNIQUE,
    username TEXT NOT NULL DEFAULT '',
    token_hash TEXT UNIQUE,
    mac_key TEXT NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS user_uids START 100001;
CREATE TABLE IF NOT EXISTS best_scores (
    board TEXT NOT NULL,
    user_id BIGINT NOT NULL,
    score BIGINT NOT NULL,
    reached BIGINT NOT NULL,
    PRIMARY KEY (board, user_id)
);
CREATE TABLE IF NOT EXISTS daily_scores (
    day DATE NOT NULL,
    board TEXT NOT NULL,
    user_id BIGINT NOT NULL,
    score BIGINT NOT NULL,
    reached BIGINT NOT NULL,
    PRIMARY KEY (day, board, user_id)
) PARTITION BY RANGE (day);
ALTER TABLE users ADD COLUMN IF NOT EXISTS banned BOOLEAN NOT NULL DEFAULT FALSE;
ALTER TABLE users ADD COLUMN IF NOT EXISTS created_at BIGINT NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN IF NOT EXISTS scores_at BIGINT NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN IF NOT EXISTS scores_before BIGINT NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS schema_steps (step TEXT PRIMARY KEY);
-- Device ids are login secrets: only their hashes are kept.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM schema_steps WHERE step = 'device-hash') THEN
    UPDATE users SET device_id = encode(sha256(convert_to(device_id, 'UTF8')), 'hex');
    INSERT INTO schema_steps (step) VALUES ('device-hash');
  END IF;
END $$;
CREATE TABLE IF NOT EXISTS replay_memory (id INT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS ahead_nonces (
    random_str TEXT PRIMARY KEY,
    expires_at BIGINT NOT NULL
);
-- An upload's records, with the rise bound checked against the stored sums first when p_rate is
-- above 0: the user's row is locked, so concurrent uploads of one user are checked one by one.
CREATE OR REPLACE FUNCTION cubrik_store_scores(p_day date, p_user bigint, p_reached bigint,
    p_daily_boards text[], p_daily_scores bigint[], p_boards text[], p_scores bigint[],
    p_now bigint, p_rate bigint) RETURNS boolean LANGUAGE plpgsql AS $f$
DECLARE
  since bigint;
  allowed bigint;
BEGIN
  IF p_rate > 0 THEN
    SELECT GREATEST(scores_before, created_at) INTO since FROM users WHERE id = p_user FOR UPDATE;
    allowed := p_rate * (GREATEST(p_now - COALESCE(since, 0), 0) + 1);
    -- A sum by its rise; a new high whole, since all of a round was played inside the window.
    IF EXISTS (SELECT 1 FROM (
          SELECT b, s, (SELECT score FROM best_scores WHERE board = b AND user_id = p_user) AS kept
            FROM unnest(p_boards, p_scores) AS t(b, s)
          UNION ALL
          SELECT b, s, (SELECT score FROM daily_scores WHERE day = p_day AND board = b AND user_id = p_user)
            FROM unnest(p_daily_boards, p_daily_scores) AS t(b, s)) AS u
        WHERE CASE WHEN b LIKE '%_sum_score' THEN s - COALESCE(kept, 0) > allowed
                   ELSE s > COALESCE(kept, -1) AND s > allowed END) THEN
      RETURN false;
    END IF;
    UPDATE users SET scores_before = scores_at, scores_at = p_now WHERE id = p_user;
  END IF;
  INSERT INTO daily_scores (day, board, user_id, score, reached)
    SELECT p_day, b, p_user, s, p_reached FROM unnest(p_daily_boards, p_daily_scores) AS t(b, s)
    ON CONFLICT (day, board, user_id) DO UPDATE SET score = excluded.score, reached = excluded.reached
    WHERE excluded.score > daily_scores.score;
  INSERT INTO best_scores (board, user_id, score, reached)
    SELECT b, p_user, s, p_reached FROM unnest(p_boards, p_scores) AS t(b, s)
    ON CONFLICT (board, user_id) DO UPDATE SET score = excluded.score, reached = excluded.reached
    WHERE excluded.score > best_scores.score;
  RETURN true;
END $f$;
CREATE TABLE IF NOT EXISTS admin_log (
    id BIGSERIAL PRIMARY KEY,
    at BIGINT NOT NULL,
    line TEXT NOT NULL
);
COMMIT;
)sql";

std::string BoardKey(const std::string& board, const std::string& day) {
    return day.empty() ? "cubrik:ranks:" + board : "cubrik:ranks:" + board + ":" + day;
}

/// The board's member of each user, by user id.
std::string MembersKey(const std::string& board, const std::string& day) {
    return day.empty() ? "cubrik:ranked:" + board : "cubrik:ranked:" + board + ":" + day;
}

// The key of a counter that is only ever raised; TopPage reads a missing one as "0".
std::string VersionKey(const std::string& boardKey) {
    return "cubrik:version:" + boardKey;
}

/// A user's member on a board for a score reached at micros: the tie key, 16 digits counting
/// down with time, then the user id. Redis orders equal scores by member, and a page is read
/// from the top down, so the earlier of two equal scores comes first.
std::string Member(std::int64_t micros, const std::string& userId) {
    const std::int64_t since = std::clamp<std::int64_t>(micros - TIE_EPOCH_MICROS, 0, TIE_LAST);
    char tie[24];
    std::snprintf(tie, sizeof tie, "%016lld", static_cast<long long>(TIE_LAST - since));
    return std::string(tie) + ":" + userId;
}

/// The user id of a member.
std::int64_t UserOf(const std::string& member) {
    const auto colon = member.find(':');
    return colon == std::string::npos ? 0 : std::strtoll(member.c_str() + colon + 1, nullptr, 10);
}

/// Seconds from now until a daily board may go: an hour after its day ended on the latest clock.
std::string ExpireSeconds(std::int64_t dayNumber, std::int64_t nowMicros) {
    // At least 1, because EXPIRE with zero or a negative number deletes the key at once.
    return std::to_string(
        std::max<std::int64_t>(1, GameDay::LastMoment(dayNumber) + 3600 - nowMicros / 1'000'000));
}

constexpr const char* USER_COLUMNS = "id, uid, username, mac_key, device_id, banned";

/// A row of USER_COLUMNS.
std::optional<UserRecord> UserFrom(const PgPool::Result& result, int row = 0) {
    if (result.Rows() <= row) return std::nullopt;
    return UserRecord{result.Integer(row, 0), result.Integer(row, 1), result.Text(row, 2),
                      result.Text(row, 3),    result.Text(row, 4),    result.Text(row, 5) == "t"};
}

/// The token cache's value: id, uid, MAC key, device hash and ban flag on lines, then the name
/// (which may hold anything).
std::string CacheValue(const UserRecord& user) {
    return std::to_string(user.id) + "\n" + std::to_string(user.uid) + "\n" + user.macKey + "\n" +
           user.deviceHash + "\n" + (user.banned ? "1" : "0") + "\n" + user.username;
}

std::optional<UserRecord> FromCache(const std::string& value) {
    UserRecord user;
    std::size_t at = 0;
    std::string parts[5];
    for (auto& part : parts) {
        const auto end = value.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        part = value.substr(at, end - at);
        at = end + 1;
    }
    user.id = std::strtoll(parts[0].c_str(), nullptr, 10);
    user.uid = std::strtoll(parts[1].c_str(), nullptr, 10);
    user.macKey = parts[2];
    user.deviceHash = parts[3];
    user.banned = parts[4] == "1";
    user.username = value.substr(at);
    if (user.id <= 0 || user.macKey.empty()) return std::nullopt;
    return user;
}

std::string TokenKey(const std::string& tokenHash) {
    return "cubrik:user-token:" + tokenHash;
}

/// What a first page's stamp is made of: the board's version, the names' version and the mark
/// of the copy the boards came from.
RedisPool::Command VersionsOf(const std::string& boardKey) {
    return {"MGET", VersionKey(boardKey), NAMES_VERSION_KEY, LOADED_KEY};
}

/// The stamp from the answer to VersionsOf; empty while the boards are being copied back, when
/// a page would show only part of its board.
std::string StampOf(const RedisPool::Reply& versions) {
    if (versions.elements.size() != 3 || versions.elements[2].type != RedisPool::Reply::Type::STRING)
        return "";
    std::string stamp;
    for (const RedisPool::Reply& version : versions.elements)
        stamp += (version.type == RedisPool::Reply::Type::STRING ? version.text : "0") + "|";
    return stamp;
}

/// Adds a token's user to the cache unless the token is there already (perhaps marked revoked).
RedisPool::Command CacheToken(const std::string& tokenHash, const UserRecord& user) {
    return {"SET", TokenKey(tokenHash), CacheValue(user), "NX", "EX", std::to_string(TOKEN_CACHE_SECONDS)};
}

// Refuses a replayed value or an owner past its budget in one atomic step; a refused attempt
// leaves neither the value used nor the count raised. A value signed before Redis began to
// remember (the memory key's moment, plus the clock margin) may have been used and forgotten:
// refused too. Answers the verdict and that moment: 0 fresh, 1 used, 2 over budget, 3 Redis has
// no memory key (emptied while running), 4 signed before the memory began.
const RedisPool::Script ADMIT_SCRIPT{R"lua(
local since = redis.call('HGET', KEYS[3], 'since')
if not since then return {3, '0'} end
if tonumber(ARGV[4]) < tonumber(since) + tonumber(ARGV[5]) then return {4, since} end
if not redis.call('SET', KEYS[1], '1', 'NX', 'EX', ARGV[1]) then return {1, since} end
local used = redis.call('INCR', KEYS[2])
if used == 1 then redis.call('EXPIRE', KEYS[2], ARGV[3]) end
if used > tonumber(ARGV[2]) then
  redis.call('DECR', KEYS[2])
  redis.call('DEL', KEYS[1])
  return {2, since}
end
return {0, since}
)lua"};

// On a Redis server not met before (a restart, with or without persistence, or one emptied):
// its memory of used values starts now (or at 0 on a deployment that never had one), and the
// boards are copied again from PostgreSQL, since a snapshot may lack the latest scores. The
// same server met again changes nothing.
const RedisPool::Script MEMORY_SCRIPT{R"lua(
local run = redis.call('HGET', KEYS[1], 'run_id')
if run and run == ARGV[1] then return redis.call('HGET', KEYS[1], 'since') end
local since = ARGV[2]
if not run and ARGV[3] == '1' then since = '0' end
redis.call('HSET', KEYS[1], 'run_id', ARGV[1], 'since', since)
redis.call('DEL', KEYS[2], KEYS[3])
return since
)lua"};

// One use of a budget, refused (and not counted) past it.
const RedisPool::Script SPEND_SCRIPT{R"lua(
local used = redis.call('INCR', KEYS[1])
if used == 1 then redis.call('EXPIRE', KEYS[1], ARGV[2]) end
if used > tonumber(ARGV[1]) then
  redis.call('DECR', KEYS[1])
  return 1
end
return 0
)lua"};

// A page and the names of its members in one round trip.
const RedisPool::Script PAGE_SCRIPT{R"lua(
local page = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')
if #page == 0 then return {page, {}} end
local ids = {}
for i = 1, #page, 2 do ids[#ids + 1] = string.match(page[i], ':(%d+)$') end
return {page, redis.call('HMGET', KEYS[2], unpack(ids))}
)lua"};

// A user's score on a board (KEYS[1]) and their member in the board's member hash (KEYS[2]): a
// higher score replaces the user's member, an equal or lower one leaves it. Scores are exact
// integers (a double keeps them exactly up to 2^53); the member carries the order of ties.
// ARGV: user id, score, the member for this moment, seconds until the board may go ('' for
// never). Answers the user's rank on the board, from 0.
const RedisPool::Script RAISE_SCRIPT{R"lua(
local current = ARGV[3]
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  local kept = redis.call('ZSCORE', KEYS[1], old)
  if kept and tonumber(kept) >= tonumber(ARGV[2]) then
    current = old
  else
    redis.call('ZREM', KEYS[1], old)
  end
end
if current == ARGV[3] then
  redis.call('ZADD', KEYS[1], ARGV[2], current)
  redis.call('HSET', KEYS[2], ARGV[1], current)
end
if ARGV[4] ~= '' then
  redis.call('EXPIRE', KEYS[1], ARGV[4])
  redis.call('EXPIRE', KEYS[2], ARGV[4])
end
return redis.call('ZREVRANK', KEYS[1], current)
)lua"};

// A user's new name (ARGV[1] the user id, ARGV[2] the name) in the names hash (KEYS[1]); the
// cached first pages are read again (the names version, KEYS[2], raised) only when the user is
// on the first ARGV[3] places of one of the boards that follow as pairs of board and member hash.
const RedisPool::Script RENAME_SCRIPT{R"lua(
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
for i = 3, #KEYS - 1, 2 do
  local member = redis.call('HGET', KEYS[i + 1], ARGV[1])
  if member then
    local rank = redis.call('ZREVRANK', KEYS[i], member)
    if rank and rank < tonumber(ARGV[3]) then
      redis.call('INCR', KEYS[2])
      return 1
    end
  end
end
return 0
)lua"};

// Takes a user (ARGV[1]) off a board and its member hash.
const RedisPool::Script DROP_SCRIPT{R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  redis.call('ZREM', KEYS[1], old)
  redis.call('HDEL', KEYS[2], ARGV[1])
end
return 0
)lua"};

}  // namespace

ScaleBackendStore::ScaleBackendStore(Settings settings)
    : _settings(std::move(settings)),
      _pg(_settings.postgres, _settings.timeout),
      _redis(_settings.redis, _settings.redisPassword, _settings.timeout) {
    if (_settings.retentionDays < 1) _settings.retentionDays = 1;
    try {
        _pg.Exec("SELECT 1");
    } catch (const StoreError& failure) {
        throw StoreError(std::string("PostgreSQL is unreachable: ") + failure.what());
    }
    try {
        _redis.Call({"PING"});
    } catch (const StoreError& failure) {
        throw StoreError(std::string("Redis is unreachable: ") + failure.what());
    }
    SetUpSchema();
    // A deployment whose PostgreSQL never saw a replay memory cannot have used values to forget.
    const bool fresh =
        _pg.Exec("INSERT INTO replay_memory (id) VALUES (1) ON CONFLICT DO NOTHING RETURNING id").Rows() == 1;
    MeetRedis(RedisPool::RunIdOf(_redis.Call({"INFO", "server"}).text), fresh,
              [this](const std::vector<RedisPool::Command>& commands) { return _redis.Pipeline(commands); });
    _redis.SetGreeting(
        [this](const std::string& runId, const RedisPool::Run& run) { MeetRedis(runId, false, run); });
    RestoreRedis();
    _watcher = std::thread([this] { Watch(); });
}

void ScaleBackendStore::MeetRedis(const std::string& runId, bool fresh, const RedisPool::Run& run) {
    const std::string now = std::to_string(NowMicroseconds() / 1'000'000);
    const auto replies =
        run({MEMORY_SCRIPT.Eval({MEMORY_KEY, LOADED_KEY, RESTORING_KEY, runId, now, fresh ? "1" : "0"}, 3)});
    if (replies.front().type == Reply::Type::ERROR) throw StoreError("Redis: " + replies.front().text);
}

// Joins the watcher before any member it uses is destroyed. A restore under way is waited for.
ScaleBackendStore::~ScaleBackendStore() {
    {
        // The flag changes under the mutex, so it cannot slip in between the watcher's check and
        // its wait, where the wake-up would be lost for a whole interval.
        std::lock_guard guard(_watchMutex);
        _stopping = true;
    }
    _watchWake.notify_all();
    if (_watcher.joinable()) _watcher.join();
}

// The hook in the settings replaces the system clock when set. It must give microseconds since the
// Unix epoch, since Tick subtracts epoch-based starts from it.
std::int64_t ScaleBackendStore::NowMicroseconds() const {
    if (_settings.nowMicroseconds) return _settings.nowMicroseconds();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs at every start, and IF NOT EXISTS leaves existing tables alone. daily_scores gets no
// partition here, so EnsurePartition must run before a day's first row goes in.
void ScaleBackendStore::SetUpSchema() {
    _pg.Script(SCHEMA);
}

void ScaleBackendStore::Watch() {
    std::unique_lock lock(_watchMutex);
    while (!_stopping) {
        _watchWake.wait_for(lock, _settings.watchInterval);
        if (_stopping) break;
        lock.unlock();
        try {
            RestoreRedis();
            const std::int64_t now = NowMicroseconds() / 1'000'000;
            if (now - _lastSweep >= 60) {
                _pg.Exec("DELETE FROM ahead_nonces WHERE expires_at < $1::bigint", {std::to_string(now)});
                _lastSweep = now;
            }
        } catch (const StoreError&) {
            // Still away; the next round tries again.
        } catch (const std::exception& e) {
            // Anything else must not end the server from this thread; said once until it changes.
            if (e.what() != _watchProblem) {
                _watchProblem = e.what();
                std::cerr << "cubrik-server: the Redis watcher's round failed: " << _watchProblem
                          << "; it goes on\n";
            }
        }
        lock.lock();
    }
}

// Does its work once per day number in each process and remembers it in _partitions. Threads that
// arrive together may both get past the check; the advisory lock and IF NOT EXISTS then let the
// second find the tables made.
void ScaleBackendStore::EnsurePartition(std::int64_t dayNumber) {
    {
        std::lock_guard guard(_partitionMutex);
        if (_partitions.contains(dayNumber)) return;
    }
    // Today's partition and tomorrow's, then the days past the retention go. Names and bounds
    // are built from day numbers only, never from request text.
    std::string sql = "BEGIN; SELECT pg_advisory_xact_lock(7152027);";
    for (std::int64_t day = dayNumber; day <= dayNumber + 1; ++day) {
        std::string iso = GameDay::IsoDate(day);
        // 2026-03-05 becomes daily_scores_20260305, the form that DailyPartitions turns back into
        // a date.
        std::string name = "daily_scores_" + iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
        // The upper bound of a range partition is exclusive, so from one day to the next holds
        // exactly that day.
        sql += "CREATE TABLE IF NOT EXISTS " + name + " PARTITION OF daily_scores FOR VALUES FROM ('" + iso +
               "') TO ('" + GameDay::IsoDate(day + 1) + "');";
    }
    sql += "COMMIT;";
    _pg.Script(sql);
    // With 7 days of retention and 2026-03-10 as the day, the oldest kept is 2026-03-04, seven
    // days counting both ends.
    const std::string oldest = GameDay::IsoDate(dayNumber - _settings.retentionDays + 1);
    for (const std::string& partition : DailyPartitions()) {
        // ISO dates have a fixed width and start with the year, so comparing them as text orders
        // them by date.
        if (partition < oldest) {
            const std::string name =
                "daily_scores_" + partition.substr(0, 4) + partition.substr(5, 2) + partition.substr(8, 2);
            // Another process may have dropped it since the list was read, hence IF EXISTS.
            _pg.Script("DROP TABLE IF EXISTS " + name + ";");
        }
    }
    // Noted only after everything succeeded; if a statement above throws, the next upload tries
    // again.
    std::lock_guard guard(_partitionMutex);
    _partitions.insert(dayNumber);
}

// Asks the catalogue for the children of daily_scores, so partitions made by other processes or
// earlier runs are found too.
std::vector<std::string> ScaleBackendStore::DailyPartitions() {
    const auto result = _pg.Exec(
        "SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid "
        "JOIN pg_class p ON p.oid = i.inhparent WHERE p.relname = 'daily_scores' ORDER BY c.relname");
    std::vector<std::string> days;
    for (int row = 0; row < result.Rows(); ++row) {
        const std::string name = result.Text(row, 0);
        // Only the tables this store made: daily_scores_YYYYMMDD.
        if (name.size() != 21 || name.rfind("daily_scores_", 0) != 0 ||
            !std::all_of(name.begin() + 13, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // The prefix takes 13 characters and the date 8, which is why a name must have 21.
        days.push_back(name.substr(13, 4) + "-" + name.substr(17, 2) + "-" + name.substr(19, 2));
    }
    return days;
}

std::optional<UserRecord> ScaleBackendStore::LoginDevice(const std::string& deviceHash,
                                                         const std::string& newTokenHash,
                                                         const std::string& newMacKey,
                                                         std::optional<std::int64_t> createdAt) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto updated = _pg.Exec(
            "WITH old AS (SELECT id, token_hash FROM users WHERE device_id = $1 FOR UPDATE) "
            "UPDATE users u SET token_hash = $2 FROM old WHERE u.id = old.id "
            "RETURNING u.id, u.uid, u.username, u.mac_key, u.device_id, u.banned, old.token_hash",
            {deviceHash, newTokenHash});
        if (const auto user = UserFrom(updated)) {
            // The earlier token stops working on every process at once.
            // A mark rather than a delete: a lookup that read PostgreSQL just before this change
            // cannot put the old token back into the cache (it only adds what is absent).
            std::vector<RedisPool::Command> commands = {CacheToken(newTokenHash, *user)};
            if (const auto previous = updated.Value(0, 6)) {
                commands.push_back(
                    {"SET", TokenKey(*previous), REVOKED, "EX", std::to_string(TOKEN_CACHE_SECONDS)});
            }
            for (const Reply& reply : _redis.Pipeline(commands)) {
                if (reply.type == Reply::Type::ERROR) throw StoreError("Redis: " + reply.text);
            }
            return user;
        }
        if (!createdAt) return std::nullopt;
        const auto inserted = _pg.Exec(
            "INSERT INTO users (uid, device_id, token_hash, mac_key, created_at) "
            "VALUES (nextval('user_uids'), $1, $2, $3, $4) "
            "ON CONFLICT (device_id) DO NOTHING RETURNING id, uid, username, mac_key, device_id, banned",
            {deviceHash, newTokenHash, newMacKey, std::to_string(*createdAt)});
        if (const auto user = UserFrom(inserted)) {
            _redis.Call(CacheToken(newTokenHash, *user));
            return user;
        }
        // Another process made the device's user just now: take it over as above.
    }
    throw StoreError("PostgreSQL: the device's user could not be stored");
}

std::optional<UserRecord> ScaleBackendStore::FindByTokenHash(const std::string& tokenHash) {
    return UserOfToken(tokenHash, _redis.Call({"GET", TokenKey(tokenHash)}));
}

std::optional<UserRecord> ScaleBackendStore::FindByTokenHashReadingAhead(const std::string& tokenHash,
                                                                         PageAhead& ahead) {
    const std::vector<Reply> replies =
        _redis.Pipeline({{"GET", TokenKey(tokenHash)}, VersionsOf(BoardKey(ahead.board, ahead.day))});
    if (replies[1].type != Reply::Type::ERROR) ahead.read = StampOf(replies[1]);
    if (replies[0].type == Reply::Type::ERROR) throw StoreError("Redis: " + replies[0].text);
    return UserOfToken(tokenHash, replies[0]);
}

std::optional<UserRecord> ScaleBackendStore::UserOfToken(const std::string& tokenHash, const Reply& cached) {
    if (cached.type == Reply::Type::STRING) {
        if (cached.text == REVOKED) return std::nullopt;
        if (auto user = FromCache(cached.text)) return user;
    }
    const auto found =
        _pg.Exec(std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE token_hash = $1", {tokenHash});
    auto user = UserFrom(found);
    if (user) _redis.Call(CacheToken(tokenHash, *user));
    return user;
}

// Changes the record and the token cache only; the names shown on boards change through
// UsernameChanged, which takes the user id instead of the uid.
bool ScaleBackendStore::SetUsername(std::int64_t uid, const std::string& username) {
    const auto updated = _pg.Exec("UPDATE users SET username = $1 WHERE uid = $2 RETURNING token_hash",
                                  {username, std::to_string(uid)});
    if (updated.Rows() == 0) return false;
    // The cached value contains the old name, so it is removed and the next lookup stores the new
    // one. A user without a token has no entry.
    if (const auto tokenHash = updated.Value(0, 0)) _redis.Call({"DEL", TokenKey(*tokenHash)});
    return true;
}

bool ScaleBackendStore::SpendBudget(const std::string& key, std::int64_t nowSeconds,
                                    std::int64_t periodSeconds, std::int64_t budget) {
    const std::int64_t period = nowSeconds / periodSeconds;
    const Reply reply =
        _redis.Call(SPEND_SCRIPT.Eval({"cubrik:spend:" + key + ":" + std::to_string(period),
                                       std::to_string(budget), std::to_string(2 * periodSeconds)},
                                      1));
    return reply.integer == 0;
}

void ScaleBackendStore::UsernameChanged(std::int64_t userId, const std::string& username) {
    // The boards a first page may be cached of: all-time, and the days still played somewhere.
    std::vector<std::string> keys = {NAMES_KEY, NAMES_VERSION_KEY};
    for (const char* board : {"history_high_score", "history_sum_score"}) {
        keys.push_back(BoardKey(board, ""));
        keys.push_back(MembersKey(board, ""));
    }
    const std::int64_t today = NowMicroseconds() / 1'000'000 / 86400;
    for (std::int64_t dayNumber = today - 1; dayNumber <= today + 1; ++dayNumber) {
        for (const char* board : {"today_high_score", "today_sum_score"}) {
            keys.push_back(BoardKey(board, GameDay::Key(dayNumber)));
            keys.push_back(MembersKey(board, GameDay::Key(dayNumber)));
        }
    }
    const int keyCount = static_cast<int>(keys.size());
    keys.push_back(std::to_string(userId));
    keys.push_back(username);
    keys.push_back(std::to_string(CACHED_PAGE_SIZE));
    _redis.Call(RENAME_SCRIPT.Eval(std::move(keys), keyCount));
}

bool ScaleBackendStore::StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload,
                                    std::optional<RiseBound> bound) {
    const auto dayNumber = GameDay::Number(day);
    if (!dayNumber) throw StoreError("not a day: " + day);
    EnsurePartition(*dayNumber);
    const std::int64_t micros = NowMicroseconds();
    std::vector<std::pair<std::string, std::int64_t>> daily = {{"today_sum_score", upload.todaySum}};
    std::vector<std::pair<std::string, std::int64_t>> allTime = {{"history_sum_score", upload.historySum}};
    if (upload.todayHigh) daily.emplace_back("today_high_score", *upload.todayHigh);
    if (upload.historyHigh) allTime.emplace_back("history_high_score", *upload.historyHigh);
    const auto array = [](const std::vector<std::pair<std::string, std::int64_t>>& rows, bool names) {
        std::string text = "{";
        for (const auto& [board, score] : rows) {
            if (text.size() > 1) text += ",";
            text += names ? board : std::to_string(score);
        }
        return text + "}";
    };
    // The record first: PostgreSQL is what Redis is rebuilt from.
    const auto stored = _pg.Exec(
        "SELECT cubrik_store_scores($1::date, $2::bigint, $3::bigint, $4::text[], $5::bigint[], $6::text[], "
        "$7::bigint[], $8::bigint, $9::bigint)",
        {GameDay::IsoDate(*dayNumber), std::to_string(userId), std::to_string(micros), array(daily, true),
         array(daily, false), array(allTime, true), array(allTime, false),
         std::to_string(bound ? bound->nowSeconds : 0), std::to_string(bound ? bound->pointsPerSecond : 0)});
    if (stored.Text(0, 0) != "t") return false;
    std::vector<RedisPool::Command> commands;
    const std::string id = std::to_string(userId);
    const std::string member = Member(micros, id);
    const std::string expire = ExpireSeconds(*dayNumber, micros);
    std::vector<std::string> keys;
    const auto raise = [&](const std::string& board, const std::string& boardDay, std::int64_t score) {
        keys.push_back(BoardKey(board, boardDay));
        commands.push_back(RAISE_SCRIPT.Eval({keys.back(), MembersKey(board, boardDay), id,
                                              std::to_string(score), member, boardDay.empty() ? "" : expire},
                                             2));
    };
    for (const auto& [board, score] : daily) raise(board, day, score);
    for (const auto& [board, score] : allTime) raise(board, "", score);
    const std::vector<Reply> replies = _redis.Pipeline(commands);
    for (const Reply& reply : replies) {
        if (reply.type == Reply::Type::ERROR) throw StoreError("Redis: " + reply.text);
    }
    // A board whose first page this upload reached gets a new version, so that every process
    // reads that page again; most uploads land below it and leave the cached pages alone.
    std::vector<RedisPool::Command> bumps;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (replies[i].type == Reply::Type::INTEGER && replies[i].integer < CACHED_PAGE_SIZE)
            bumps.push_back({"INCR", VersionKey(keys[i])});
    }
    if (!bumps.empty()) _redis.Pipeline(bumps);
    return true;
}

std::vector<RankEntry> ScaleBackendStore::TopPage(const std::string& board, const std::string& day,
                                                  int limit) {
    const std::string key = BoardKey(board, day);
    const std::string stamp = StampOf(_redis.Call(VersionsOf(key)));
    // While the boards are copied back, a page would show only part of its board.
    if (stamp.empty()) throw StoreError("Redis: the boards are being copied back from PostgreSQL");
    return PageAt(key, stamp, limit);
}

std::vector<RankEntry> ScaleBackendStore::TopPageReadAhead(const PageAhead& ahead, int limit) {
    if (ahead.read.empty()) return TopPage(ahead.board, ahead.day, limit);
    return PageAt(BoardKey(ahead.board, ahead.day), ahead.read, limit);
}

std::vector<RankEntry> ScaleBackendStore::PageAt(const std::string& key, const std::string& stamp,
                                                 int limit) {
    const bool cached = limit <= CACHED_PAGE_SIZE;
    if (cached) {
        std::unique_lock lock(_pageMutex);
        // One request reads a changed page; the others of the moment wait for its reading.
        const auto current = [&] {
            const auto found = _pages.find(key);
            return found != _pages.end() && found->second.stamp == stamp && found->second.limit == limit;
        };
        const auto building = [&] {
            const auto found = _building.find(key);
            return found != _building.end() && found->second == stamp;
        };
        _pageBuilt.wait_for(lock, _settings.timeout * 2, [&] { return current() || !building(); });
        if (current()) return _pages[key].entries;
        _building[key] = stamp;
    }
    // Whatever happens, waiting readers are let go.
    struct Built final {
        ScaleBackendStore* store;
        const std::string* key;
        const std::string* stamp;
        bool cached;
        ~Built() {
            if (!cached) return;
            {
                std::lock_guard guard(store->_pageMutex);
                const auto found = store->_building.find(*key);
                if (found != store->_building.end() && found->second == *stamp) store->_building.erase(found);
            }
            store->_pageBuilt.notify_all();
        }
    } built{this, &key, &stamp, cached};
    const Reply reply =
        _redis.Call(PAGE_SCRIPT.Eval({key, NAMES_KEY, std::to_string(std::max(limit, 1))}, 2));
    if (reply.elements.size() != 2) throw StoreError("Redis: an unexpected page reply");
    const auto& page = reply.elements[0].elements;
    const auto& names = reply.elements[1].elements;
    std::vector<RankEntry> entries;
    for (std::size_t i = 0; i + 1 < page.size(); i += 2) {
        RankEntry entry;
        entry.userId = UserOf(page[i].text);
        // Integers up to 2^53, which a double and its text keep exactly.
        entry.score = static_cast<std::int64_t>(std::strtod(page[i + 1].text.c_str(), nullptr));
        if (i / 2 < names.size() && names[i / 2].type == Reply::Type::STRING)
            entry.username = names[i / 2].text;
        entries.push_back(std::move(entry));
    }
    if (cached) {
        std::lock_guard guard(_pageMutex);
        // Expired daily boards leave with the day's change of key; keep the map small anyway.
        if (_pages.size() > 64) _pages.clear();
        _pages[key] = CachedPage{stamp, limit, entries};
    }
    return entries;
}

NonceStore::Verdict ScaleBackendStore::Admit(const std::string& randomStr, const std::string& owner,
                                             std::int64_t expiresAt, std::int64_t nowSeconds,
                                             std::int64_t periodSeconds, std::int64_t budget) {
    // The guard keeps a value until its signed timestamp plus the window (the period) plus one.
    const std::int64_t signedAt = expiresAt - periodSeconds - 1;
    const std::int64_t period = nowSeconds / periodSeconds;
    const std::string budgetKey = "cubrik:budget:" + owner + ":" + std::to_string(period);
    std::int64_t verdict = 3, since = 0;
    for (int attempt = 0; attempt < 2 && verdict == 3; ++attempt) {
        if (attempt > 0) {
            // Emptied under a connection we already had: the memory starts over now.
            MeetRedis(RedisPool::RunIdOf(_redis.Call({"INFO", "server"}).text), false,
                      [this](const std::vector<RedisPool::Command>& commands) {
                          return _redis.Pipeline(commands);
                      });
        }
        const Reply reply =
            _redis.Call(ADMIT_SCRIPT.Eval({"cubrik:nonce:" + randomStr, budgetKey, MEMORY_KEY,
                                           std::to_string(std::max<std::int64_t>(1, expiresAt - nowSeconds)),
                                           std::to_string(budget), std::to_string(2 * periodSeconds),
                                           std::to_string(signedAt), std::to_string(CLOCK_MARGIN_SECONDS)},
                                          3));
        if (reply.elements.size() != 2) throw StoreError("Redis: an unexpected guard reply");
        verdict = reply.elements[0].integer;
        since = std::strtoll(reply.elements[1].text.c_str(), nullptr, 10);
    }
    if (verdict == 3) throw StoreError("Redis: the replay memory could not be set up");
    if (verdict == 1 || verdict == 4) return Verdict::REPLAYED;
    if (verdict == 2) return Verdict::OVER_BUDGET;
    // Redis may forget this value while it can still pass: also in PostgreSQL when it was
    // signed ahead of the clock, and looked up there when Redis's memory began after its
    // use could have been.
    bool replayed = false;
    if (signedAt > nowSeconds + CLOCK_MARGIN_SECONDS) {
        replayed = _pg.Exec(
                          "INSERT INTO ahead_nonces (random_str, expires_at) VALUES ($1, $2::bigint) "
                          "ON CONFLICT DO NOTHING RETURNING 1",
                          {randomStr, std::to_string(expiresAt)})
                       .Rows() == 0;
    } else if (since > 0 && signedAt <= since + periodSeconds + CLOCK_MARGIN_SECONDS) {
        replayed = _pg.Exec("SELECT 1 FROM ahead_nonces WHERE random_str = $1", {randomStr}).Rows() > 0;
    }
    if (!replayed) return Verdict::FRESH;
    // A replay does not count against its victim's budget.
    _redis.Call({"DECR", budgetKey});
    return Verdict::REPLAYED;
}

bool ScaleBackendStore::RestoreRedis() {
    if (_redis.Call({"EXISTS", LOADED_KEY}).integer == 1) return false;
    // One process copies; the others keep serving what Redis has meanwhile.
    const Reply claimed = _redis.Call({"SET", RESTORING_KEY, "1", "NX", "EX", "300"});
    if (claimed.type != Reply::Type::STATUS) return false;
    try {
        CopyIntoRedis();
    } catch (const StoreError&) {
        // Let the next round (of any process) try again at once.
        try {
            _redis.Call({"DEL", RESTORING_KEY});
        } catch (const StoreError&) {
        }
        throw;
    }
    // A value of its own, so that pages cached before a loss never pass for pages of the copy.
    _redis.Pipeline({{"SET", LOADED_KEY, std::to_string(NowMicroseconds())},
                     {"DEL", RESTORING_KEY},
                     {"INCR", NAMES_VERSION_KEY}});
    return true;
}

void ScaleBackendStore::CopyIntoRedis() {
    // Keyset walks along the primary keys, the user id as cursor.
    const auto copy = [&](const std::string& sql, std::vector<std::optional<std::string>> parameters,
                          const auto& commandsOf) {
        parameters.push_back("0");
        parameters.push_back(std::to_string(RESTORE_BATCH));
        for (;;) {
            const auto rows = _pg.Exec(sql, parameters);
            std::vector<RedisPool::Command> commands;
            for (int row = 0; row < rows.Rows(); ++row) commandsOf(rows, row, commands);
            if (!commands.empty()) _redis.Pipeline(commands);
            if (rows.Rows() < RESTORE_BATCH) break;
            parameters[parameters.size() - 2] = rows.Text(rows.Rows() - 1, 0);
        }
    };
    copy("SELECT id, username FROM users WHERE id > $1::bigint AND username <> '' ORDER BY id LIMIT $2::int",
         {}, [](const PgPool::Result& rows, int row, std::vector<RedisPool::Command>& commands) {
             commands.push_back({"HSET", NAMES_KEY, rows.Text(row, 0), rows.Text(row, 1)});
         });
    // Built anew: a snapshot may hold scores taken off the boards since. Uploads meanwhile go
    // through the same script as the copy, so whichever comes second keeps the higher score.
    const std::int64_t today = NowMicroseconds() / 1'000'000 / 86400;
    std::vector<RedisPool::Command> drops;
    for (const char* board : {"history_high_score", "history_sum_score"})
        drops.push_back({"DEL", BoardKey(board, ""), MembersKey(board, "")});
    for (std::int64_t dayNumber = today - 1; dayNumber <= today + 1; ++dayNumber) {
        for (const char* board : {"today_high_score", "today_sum_score"})
            drops.push_back({"DEL", BoardKey(board, GameDay::Key(dayNumber)),
                             MembersKey(board, GameDay::Key(dayNumber))});
    }
    _redis.Pipeline(drops);
    for (const char* board : {"history_high_score", "history_sum_score"}) {
        copy(
            "SELECT user_id, score, reached FROM best_scores WHERE board = $1 AND user_id > $2::bigint "
            "ORDER BY user_id LIMIT $3::int",
            {board}, [&](const PgPool::Result& rows, int row, std::vector<RedisPool::Command>& commands) {
                commands.push_back(RAISE_SCRIPT.Eval(
                    {BoardKey(board, ""), MembersKey(board, ""), rows.Text(row, 0), rows.Text(row, 1),
                     Member(rows.Integer(row, 2), rows.Text(row, 0)), ""},
                    2));
            });
    }
    // Only the days still being played somewhere: yesterday, today and tomorrow by UTC.
    for (std::int64_t dayNumber = today - 1; dayNumber <= today + 1; ++dayNumber) {
        for (const char* board : {"today_high_score", "today_sum_score"}) {
            const std::string day = GameDay::Key(dayNumber);
            const std::string expire = ExpireSeconds(dayNumber, NowMicroseconds());
            copy(
                "SELECT user_id, score, reached FROM daily_scores WHERE day = $1::date AND board = $2 "
                "AND user_id > $3::bigint ORDER BY user_id LIMIT $4::int",
                {GameDay::IsoDate(dayNumber), board},
                [&](const PgPool::Result& rows, int row, std::vector<RedisPool::Command>& commands) {
                    commands.push_back(RAISE_SCRIPT.Eval(
                        {BoardKey(board, day), MembersKey(board, day), rows.Text(row, 0), rows.Text(row, 1),
                         Member(rows.Integer(row, 2), rows.Text(row, 0)), expire},
                        2));
                });
        }
    }
}

std::optional<UserDetails> ScaleBackendStore::FindByUid(std::int64_t uid) {
    return FindUser("uid", uid);
}

std::optional<UserDetails> ScaleBackendStore::FindById(std::int64_t id) {
    return FindUser("id", id);
}

std::optional<UserDetails> ScaleBackendStore::FindUser(const char* column, std::int64_t value) {
    const auto found = _pg.Exec(std::string("SELECT ") + USER_COLUMNS +
                                    ", created_at, scores_at FROM users WHERE " + column + " = $1::bigint",
                                {std::to_string(value)});
    const auto user = UserFrom(found);
    if (!user) return std::nullopt;
    return UserDetails{*user, found.Integer(0, 6), found.Integer(0, 7)};
}

std::vector<ScoreRecord> ScaleBackendStore::ScoresOf(std::int64_t userId) {
    // PostgreSQL holds every record; Redis only what the boards show now.
    const auto rows = _pg.Exec(
        "SELECT board, NULL::int AS n, score FROM best_scores WHERE user_id = $1::bigint "
        "UNION ALL SELECT board, day - DATE '1970-01-01', score FROM daily_scores WHERE user_id = $1::bigint "
        "ORDER BY 2 NULLS FIRST, 1",
        {std::to_string(userId)});
    std::vector<ScoreRecord> records;
    for (int row = 0; row < rows.Rows(); ++row) {
        const auto dayNumber = rows.Value(row, 1);
        records.push_back(ScoreRecord{
            rows.Text(row, 0), dayNumber ? GameDay::Key(std::strtoll(dayNumber->c_str(), nullptr, 10)) : "",
            rows.Integer(row, 2)});
    }
    return records;
}

std::int64_t ScaleBackendStore::RemoveScores(std::int64_t userId, std::int64_t nowSeconds) {
    const std::string id = std::to_string(userId);
    const auto removed = _pg.Exec(
        "WITH best AS (DELETE FROM best_scores WHERE user_id = $1::bigint RETURNING board, NULL::int AS n), "
        "daily AS (DELETE FROM daily_scores WHERE user_id = $1::bigint "
        "RETURNING board, day - DATE '1970-01-01' AS n), "
        "touched AS (UPDATE users SET scores_at = $2::bigint, scores_before = $2::bigint WHERE id = "
        "$1::bigint) "
        "SELECT board, n FROM best UNION ALL SELECT board, n FROM daily",
        {id, std::to_string(nowSeconds)});
    std::vector<RedisPool::Command> commands;
    for (int row = 0; row < removed.Rows(); ++row) {
        const auto dayNumber = removed.Value(row, 1);
        const std::string day = dayNumber ? GameDay::Key(std::strtoll(dayNumber->c_str(), nullptr, 10)) : "";
        const std::string board = removed.Text(row, 0);
        commands.push_back(DROP_SCRIPT.Eval({BoardKey(board, day), MembersKey(board, day), id}, 2));
    }
    for (const Reply& reply : _redis.Pipeline(commands)) {
        if (reply.type == Reply::Type::ERROR) throw StoreError("Redis: " + reply.text);
    }
    // Every process reads its cached pages again; after the removals, which a Redis that did not
    // know the script runs last in their pipeline.
    _redis.Call({"INCR", NAMES_VERSION_KEY});
    return removed.Rows();
}

bool ScaleBackendStore::SetBanned(std::int64_t uid, bool banned) {
    const auto updated =
        _pg.Exec("UPDATE users SET banned = $2::boolean WHERE uid = $1::bigint RETURNING token_hash",
                 {std::to_string(uid), banned ? "true" : "false"});
    if (updated.Rows() == 0) return false;
    if (const auto tokenHash = updated.Value(0, 0)) {
        _redis.Call({"DEL", TokenKey(*tokenHash)});
        // A lookup that read PostgreSQL just before the change may still put the old flag back
        // into the cache; such a lookup ends within the store's timeout, so delete once more after it.
        std::this_thread::sleep_for(_settings.timeout + std::chrono::milliseconds(100));
        _redis.Call({"DEL", TokenKey(*tokenHash)});
    }
    return true;
}

void ScaleBackendStore::RecordAction(const AdminAction& action) {
    _pg.Exec("INSERT INTO admin_log (at, line) VALUES ($1::bigint, $2)",
             {std::to_string(action.at), action.line});
}

std::vector<AdminAction> ScaleBackendStore::RecentActions(int limit) {
    const auto rows =
        _pg.Exec("SELECT at, line FROM admin_log ORDER BY id DESC LIMIT $1::int", {std::to_string(limit)});
    std::vector<AdminAction> actions;
    for (int row = 0; row < rows.Rows(); ++row)
        actions.push_back(AdminAction{rows.Integer(row, 0), rows.Text(row, 1)});
    return actions;
}

}  // namespace Server
