// One suite for every store deployment: the embedded SQLite file, and PostgreSQL with Redis
// started for each test in a temporary folder. A store is reopened mid-test as a server restart
// would reopen it; what it promised before must still hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/Crypto.h"
#include "server/BackendStore.h"
#include "server/PgPool.h"
#include "server/RedisPool.h"
#include "server/ScaleBackendStore.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/StoreServers.h"
#include "tests/support/TempFolder.h"

namespace {

using Server::NonceStore;
using Server::ScoreUpload;

// Seconds since the epoch, handed to the stores as the current time in place of the real clock, so
// expiries and budget periods can be stepped by adding to it.
constexpr std::int64_t NOW = 1'780'000'000;  // 2026-05-28 20:26:40 UTC
// The UTC day that holds NOW. Months and days are written without a leading zero in board keys,
// unlike the padded partition names checked in the retention test.
constexpr const char* DAY = "2026-5-28";

// The test parameter is "sqlite" or "scale" and decides which of the two store pointers Reopen
// fills; the other stays null. Tests with a check that fits one deployment alone branch on those
// pointers.
class StoreSuite : public ::testing::TestWithParam<std::string> {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without one
    // of the servers never reaches Reopen, which needs both of them for the scale store.
    void SetUp() override {
        if (GetParam() == "scale") {
            postgres = std::make_unique<Testing::PostgresServer>();
            if (!postgres->SkipReason().empty()) GTEST_SKIP() << postgres->SkipReason();
            redis = std::make_unique<Testing::RedisServer>();
            if (!redis->SkipReason().empty()) GTEST_SKIP() << redis->SkipReason();
        }
        Reopen();
    }

    /// Drops the store objects and opens new ones on the same data, as a restarted server does.
    void Reopen(int retentionDays = 7) {
        // Both pointers are emptied before anything is built. Assigning a new store straight over
        // the old one would construct it while the old one still held the same data open, which is
        // not what a restart looks like.
        sqlite.reset();
        scale.reset();
        if (GetParam() == "scale") {
            // Connection details are asked of the running servers again, while the servers
            // themselves live on through a reopen. What the new store knows therefore comes from
            // PostgreSQL and Redis, not from the object just dropped.
            Server::ScaleBackendStore::Settings settings;
            settings.postgres = postgres->ConnInfo();
            settings.redis = redis->Address();
            settings.timeout = Testing::STORE_DEADLINE;
            settings.retentionDays = retentionDays;
            // Each call a second and a half later: apart on every board's tick.
            settings.nowMicroseconds = [this] { return micros += 1'500'000; };
            scale = std::make_unique<Server::ScaleBackendStore>(settings);
        } else {
            sqlite = std::make_unique<Server::SqliteBackendStore>((folder / "store.sqlite3").string(),
                                                                  retentionDays);
        }
    }

    // One object stands behind the users, boards and nonces interfaces. The bundle is made from
    // the current pointer on each call, so code that asks again after Reopen reaches the new
    // store, while a reference kept from before it would dangle.
    Server::BackendStore Stores() {
        if (scale) return {*scale, *scale, *scale, false};
        return {*sqlite, *sqlite, *sqlite, true};
    }

    // Reduces a page to (user id, score) pairs in rank order, so that one comparison checks
    // membership, scores and the order of ties together. An empty day goes with the history
    // boards.
    std::vector<std::pair<std::int64_t, std::int64_t>> Board(const std::string& board, const std::string& day,
                                                             int limit = 100) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (const auto& entry : Stores().boards.TopPage(board, day, limit))
            out.emplace_back(entry.userId, entry.score);
        return out;
    }

    // Members are destroyed in reverse order of declaration: the stores close first, then the
    // server processes they talk to, and the folder goes last. Keep the stores below the servers
    // when adding members.
    Testing::TempFolder folder;
    std::unique_ptr<Testing::PostgresServer> postgres;
    std::unique_ptr<Testing::RedisServer> redis;
    std::unique_ptr<Server::SqliteBackendStore> sqlite;
    std::unique_ptr<Server::ScaleBackendStore> scale;
    // Lives in the fixture and not in the store, so the scale store's clock carries on from its
    // last value after Reopen. Were it to start again at NOW, later scores could look older than
    // earlier ones.
    std::int64_t micros = NOW * 1'000'000;
};

}  // namespace

TEST_P(StoreSuite, UsersLogInOnceTheirLatestTokenOpensAndNamesLast) {
    // Looked up afresh at each use because the test reopens the store halfway through.
    auto users = [&]() -> Server::UserStore& { return Stores().users; };
    const auto first = users().LoginDevice("device-1", "hash-a", "mac-1", NOW).value();
    // A second login of a known device finds the same user and replaces the token hash. The MAC
    // key offered here is dropped in favour of the stored one, as the checks below show.
    const auto again = users().LoginDevice("device-1", "hash-b", "mac-ignored", NOW).value();
    const auto other = users().LoginDevice("device-2", "hash-c", "mac-2", NOW).value();
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.uid, first.uid);
    EXPECT_EQ(again.macKey, "mac-1") << "the key stays with the user";
    EXPECT_NE(other.uid, first.uid);
    EXPECT_GT(first.uid, 100000);

    EXPECT_FALSE(users().FindByTokenHash("hash-a")) << "an earlier token stops at once";
    ASSERT_TRUE(users().FindByTokenHash("hash-b"));
    EXPECT_EQ(users().FindByTokenHash("hash-b")->macKey, "mac-1");
    EXPECT_TRUE(users().SetUsername(first.uid, "安妮 Ann"));
    // An unknown uid must be reported as false, not taken as a change that happened to touch
    // nothing.
    EXPECT_FALSE(users().SetUsername(999'999'999, "Nobody"));
    EXPECT_EQ(users().FindByTokenHash("hash-b")->username, "安妮 Ann");

    Reopen();
    // The store object is new, so the token, uid and non-ASCII name have to come from stored data
    // and not from the old object's memory.
    const auto found = users().FindByTokenHash("hash-b");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, first.uid);
    EXPECT_EQ(found->username, "安妮 Ann");
    // A token taken over after the restart is dropped from any cache too.
    users().LoginDevice("device-1", "hash-d", "", NOW).value();
    EXPECT_FALSE(users().FindByTokenHash("hash-b"));
}

TEST_P(StoreSuite, BoardsKeepEachUsersBestAndRankTiesFirstReachedFirst) {
    // This reference is used before Reopen only; further down the test goes through Stores()
    // again.
    auto& users = Stores().users;
    const auto a = users.LoginDevice("a", "ha", "ma", NOW).value().id;
    const auto b = users.LoginDevice("b", "hb", "mb", NOW).value().id;
    const auto c = users.LoginDevice("c", "hc", "mc", NOW).value().id;
    auto boards = [&]() -> Server::BoardStore& { return Stores().boards; };
    // The four values are today's sum, the all-time sum, today's high and the all-time high. A
    // nullopt leaves that board alone: b sends no all-time high and is missing from
    // history_high_score below.
    boards().StoreScores(a, DAY, ScoreUpload{50, 500, 30, 30});
    boards().StoreScores(b, DAY, ScoreUpload{80, 500, 30, std::nullopt});
    boards().StoreScores(c, DAY, ScoreUpload{80, 900, std::nullopt, std::nullopt});
    boards().StoreScores(a, DAY,
                         ScoreUpload{50, 500, std::nullopt, std::nullopt});  // equal: a keeps its place
    boards().StoreScores(b, DAY, ScoreUpload{10, 100, std::nullopt, std::nullopt});  // lower: nothing moves

    using Rows = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // Here a reached 500 before b did, and sending 500 a second time must not move a behind b. On
    // today's board b and c tie at 80 with b first, for the same reason.
    EXPECT_EQ(Board("history_sum_score", ""), (Rows{{c, 900}, {a, 500}, {b, 500}}));
    EXPECT_EQ(Board("today_sum_score", DAY), (Rows{{b, 80}, {c, 80}, {a, 50}}));
    EXPECT_EQ(Board("today_high_score", DAY), (Rows{{a, 30}, {b, 30}}));
    EXPECT_EQ(Board("history_high_score", ""), (Rows{{a, 30}}));
    EXPECT_EQ(Board("today_sum_score", "2026-5-29"), Rows{});
    // The limit cuts through a tie: a and b both have 500, and the one who got there first keeps
    // the last row.
    EXPECT_EQ(Board("history_sum_score", "", 2), (Rows{{c, 900}, {a, 500}}));

    Reopen();
    // Both climb from 80 to 81 in the new store, b first again, so the order given to ties after a
    // restart must still follow arrival. Their all-time sums are repeated unchanged.
    boards().StoreScores(b, DAY, ScoreUpload{81, 500, std::nullopt, std::nullopt});
    boards().StoreScores(c, DAY, ScoreUpload{81, 900, std::nullopt, std::nullopt});
    EXPECT_EQ(Board("today_sum_score", DAY), (Rows{{b, 81}, {c, 81}, {a, 50}}))
        << "ties keep order past a restart";

    // SetUsername takes the uid, while UsernameChanged and the board rows use the id. The user is
    // changed first and the boards are told second, after which the page must show the new name.
    ASSERT_TRUE(Stores().users.SetUsername(Stores().users.FindByTokenHash("hc")->uid, "Cee"));
    Stores().boards.UsernameChanged(c, "Cee");
    const auto page = boards().TopPage("history_sum_score", "", 100);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0].username, "Cee");
    // Second place belongs to a, who never set a name, so the row carries an empty one.
    EXPECT_EQ(page[1].username, "");
}

TEST_P(StoreSuite, TiesRankFirstReachedFirstUpToTheCeiling) {
    // Where doubles, and tie keys packed beside the score, stop being exact.
    const std::int64_t edges[] = {(std::int64_t{1} << 23) - 1, std::int64_t{1} << 23,
                                  (std::int64_t{1} << 23) + 1, std::int64_t{1} << 29,
                                  (std::int64_t{1} << 29) + 1, (std::int64_t{1} << 52) + 1,
                                  (std::int64_t{1} << 53) - 2, (std::int64_t{1} << 53) - 1};
    using Rows = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // Filled from the highest edge down, three users to an edge, which gives 24 rows in the order
    // the boards should return them. tie-0 to tie-2 hold 2^53 - 1, and 24 stays below Board's
    // default limit of 100.
    Rows expected;
    int next = 0;
    for (auto edge = std::rbegin(edges); edge != std::rend(edges); ++edge) {
        for (int i = 0; i < 3; ++i) {
            const std::string name = "tie-" + std::to_string(next++);
            const auto user = Stores().users.LoginDevice(name, "h" + name, "m", NOW).value().id;
            expected.emplace_back(user, *edge);
        }
    }
    // Each group reaches its score one after another, lowest group first, with the best of each
    // group's first user reached again later: it keeps its place.
    for (std::size_t group = expected.size(); group > 0; group -= 3) {
        for (std::size_t i = group - 3; i < group; ++i) {
            const std::int64_t score = expected[i].second;
            ASSERT_TRUE(
                Stores().boards.StoreScores(expected[i].first, DAY, ScoreUpload{score, score, score, score}));
        }
        // By now the other two users of the group hold the same score. If an equal upload renewed
        // the time of the first one, that user would fall to third and the comparison would fail.
        const std::int64_t score = expected[group - 3].second;
        Stores().boards.StoreScores(expected[group - 3].first, DAY, ScoreUpload{score, score, score, score});
    }
    // Every upload gave the same number to its four fields, so the history and daily boards must
    // all equal the one expected list.
    const auto boardsAgree = [&](const char* when) {
        for (const char* board : {"history_sum_score", "history_high_score"})
            EXPECT_EQ(Board(board, ""), expected) << board << " " << when;
        for (const char* board : {"today_sum_score", "today_high_score"})
            EXPECT_EQ(Board(board, DAY), expected) << board << " " << when;
    };
    boardsAgree("as uploaded");
    Reopen();
    boardsAgree("after a restart");
    if (scale) {
        // Copied back from PostgreSQL's records, the boards come out the same.
        Server::RedisPool direct(redis->Address(), "", Testing::STORE_DEADLINE);
        // Empties Redis completely, including the cubrik:ranks-loaded key that the loop below
        // waits for. Finding that key again therefore means it was set after this point.
        direct.Call({"FLUSHALL"});
        scale->RestoreRedis();
        // The boards are compared once the key is back, not straight after RestoreRedis returns.
        // If it stays away for a minute the loop simply ends and the comparison decides the
        // result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (direct.Call({"EXISTS", "cubrik:ranks-loaded"}).integer == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        boardsAgree("copied back");
    }
}

TEST_P(StoreSuite, UsedValuesStayRefusedAcrossARestartUntilTheyExpire) {
    auto nonces = [&]() -> NonceStore& { return Stores().nonces; };
    // Arguments are the value, its owner, the expiry at NOW + 301, the current time, a budget
    // period of 300 seconds and the budget. A budget of 1000 is far more than this test spends, so
    // no verdict here comes from it.
    const auto admit = [&](const std::string& value, const std::string& owner, std::int64_t now) {
        return nonces().Admit(value, owner, NOW + 301, now, 300, 1000);
    };
    EXPECT_EQ(admit("r-1", "user:1", NOW), NonceStore::Verdict::FRESH);
    EXPECT_EQ(admit("r-1", "user:1", NOW), NonceStore::Verdict::REPLAYED);
    EXPECT_EQ(admit("r-1", "user:2", NOW), NonceStore::Verdict::REPLAYED)
        << "values are global, not per user";
    Reopen();
    // At NOW + 300 the value has one second left before its expiry at NOW + 301, so even the
    // reopened store must refuse it.
    EXPECT_EQ(admit("r-1", "user:1", NOW + 300), NonceStore::Verdict::REPLAYED);
    // Past its expiry the value may come again (its old timestamp could not pass the window).
    // Redis keeps time itself: there the value carries its remaining life instead.
    if (sqlite) {
        // NOW + 302 is past the first expiry of NOW + 301, so the value counts as new and is
        // stored with the later expiry of NOW + 700.
        EXPECT_EQ(nonces().Admit("r-1", "user:1", NOW + 700, NOW + 302, 300, 1000),
                  NonceStore::Verdict::FRESH);
        EXPECT_LE(sqlite->NonceCount(), 1) << "expired values leave";
    } else {
        Server::RedisPool redisClient(redis->Address(), "", Testing::STORE_DEADLINE);
        const auto ttl = redisClient.Call({"TTL", "cubrik:nonce:r-1"}).integer;
        // Redis answers TTL with -2 for a missing key and -1 for one that never expires, so a
        // positive number proves both that the value survived and that it will leave. The ceiling
        // is the expiry less the admission time, 301 seconds.
        EXPECT_GT(ttl, 0);
        EXPECT_LE(ttl, 301);
    }
}

TEST_P(StoreSuite, OneOwnerCannotUseUpTheGuardForOthers) {
    auto& nonces = Stores().nonces;
    const auto admit = [&](const std::string& value, const std::string& owner, std::int64_t now = NOW) {
        // The budget is three values per owner in 300 seconds. The expiry moves along with the
        // time passed in, so a later call does not offer a value that has already expired.
        return nonces.Admit(value, owner, now + 301, now, 300, 3);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(admit("m-" + std::to_string(i), "user:7"), NonceStore::Verdict::FRESH);
    EXPECT_EQ(admit("m-3", "user:7"), NonceStore::Verdict::OVER_BUDGET);
    EXPECT_EQ(admit("m-4", "user:7"), NonceStore::Verdict::OVER_BUDGET);
    EXPECT_EQ(admit("o-1", "user:8"), NonceStore::Verdict::FRESH);
    EXPECT_EQ(admit("d-1", "device:x"), NonceStore::Verdict::FRESH);
    // A refused request used nothing up: sent again in the next period it passes.
    EXPECT_EQ(admit("m-3", "user:7", NOW + 300), NonceStore::Verdict::FRESH);
    // A replay does not eat into its owner's budget either.
    EXPECT_EQ(admit("o-1", "user:9"), NonceStore::Verdict::REPLAYED);
    // The budget of user:9 is also three. Had the replay just above been counted, n-2 would come
    // back OVER_BUDGET.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(admit("n-" + std::to_string(i), "user:9"), NonceStore::Verdict::FRESH);
}

TEST_P(StoreSuite, DailyRowsGoOnceTheyArePastTheRetention) {
    // SetUp opened the store with seven days; this replaces it with one that keeps three before
    // any score is written.
    Reopen(3);
    auto& stores = *this;
    const auto user = stores.Stores().users.LoginDevice("d", "h", "m", NOW).value().id;
    // The score equals the day number, so each upload beats the last and the all-time board ends
    // at 6. With three days kept and day 6 the newest, days 4, 5 and 6 stay.
    for (int day = 1; day <= 6; ++day)
        stores.Stores().boards.StoreScores(user, "2026-6-" + std::to_string(day),
                                           ScoreUpload{day, day, day, day});
    EXPECT_EQ(Board("today_sum_score", "2026-6-4").size(), 1u);
    EXPECT_EQ(Board("today_sum_score", "2026-6-6").size(), 1u);
    EXPECT_EQ(Board("history_sum_score", ""),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{user, 6}}));
    if (sqlite) {
        EXPECT_TRUE(Board("today_sum_score", "2026-6-3").empty());
        // Three kept days, each with one row on the sum board and one on the high board for the
        // single user, make six.
        EXPECT_EQ(sqlite->DailyRowCount(), 3 * 2);
    }
    // Redis lets each daily board expire an hour after its day; PostgreSQL drops whole days.
    if (scale) {
        // The first name in the list is taken as the oldest partition, so finding day 4 there
        // shows that days 1 to 3 were dropped.
        const auto partitions = scale->DailyPartitions();
        ASSERT_FALSE(partitions.empty());
        EXPECT_EQ(partitions.front(), "2026-06-04");
    }
}

TEST_P(StoreSuite, AnUnknownDeviceGetsAUserOnlyWhenAskedAndBudgetsHoldAcrossARestart) {
    auto users = [&]() -> Server::UserStore& { return Stores().users; };
    // A nullopt in place of the time means that no user may be created, so an unknown device gets
    // an empty result.
    EXPECT_FALSE(users().LoginDevice("device-9", "hash-9", "mac-9", std::nullopt));
    EXPECT_FALSE(users().FindByTokenHash("hash-9")) << "a refused login leaves nothing behind";
    const auto made = users().LoginDevice("device-9", "hash-9", "mac-9", NOW);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->deviceHash, "device-9");
    EXPECT_FALSE(made->banned);
    // The same nullopt does not stop a device that is already known: it logs in, keeps its uid and
    // takes the new token hash.
    const auto again = users().LoginDevice("device-9", "hash-10", "mac-x", std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->uid, made->uid);
    EXPECT_EQ(users().FindByTokenHash("hash-10")->deviceHash, "device-9");

    // Allows two spends per key in 3600 seconds. The third with the same key fails, while another
    // key has a count of its own.
    const auto spend = [&](const std::string& key, std::int64_t now) {
        return users().SpendBudget(key, now, 3600, 2);
    };
    EXPECT_TRUE(spend("accounts:203.0.113.7", NOW));
    EXPECT_TRUE(spend("accounts:203.0.113.7", NOW));
    EXPECT_FALSE(spend("accounts:203.0.113.7", NOW));
    EXPECT_TRUE(spend("accounts:203.0.113.8", NOW));
    Reopen();
    EXPECT_FALSE(spend("accounts:203.0.113.7", NOW)) << "a restart forgets no count";
    EXPECT_TRUE(spend("accounts:203.0.113.7", NOW + 3600)) << "the next hour starts afresh";
}

TEST_P(StoreSuite, DevicesStoredInClearByAnEarlierVersionStillLogIn) {
    const std::string hash = Platform::Net::Crypto::Sha256Hex("old-device");
    if (sqlite) {
        // The store lets go of its file before the file is deleted and written anew with the older
        // table, whose device_id column holds the plain id.
        sqlite.reset();
        std::filesystem::remove(folder / "store.sqlite3");
        const std::string command =
            "sqlite3 " + (folder / "store.sqlite3").string() +
            " \"CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL UNIQUE, "
            "device_id TEXT NOT NULL UNIQUE, username TEXT NOT NULL DEFAULT '', token_hash TEXT UNIQUE, "
            "mac_key TEXT NOT NULL); INSERT INTO users (uid, device_id, username, mac_key) "
            "VALUES (100001, 'old-device', 'Old', 'm');\"";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no sqlite3 command to write an old file";
    } else {
        Server::PgPool pool(postgres->ConnInfo(), Testing::STORE_DEADLINE);
        pool.Exec(
            "INSERT INTO users (uid, device_id, username, mac_key) VALUES (100001, 'old-device', 'Old', "
            "'m')");
        // The plain row goes into a table the current store has already set up. Clearing
        // schema_steps makes the next open treat its steps as not yet done, so that it deals with
        // this row too.
        pool.Exec("DELETE FROM schema_steps");
    }
    Reopen();
    // Since nullopt forbids creating a user, this login can succeed only by finding the old row
    // under the hash of its id. The uid and name confirm that it is the same user.
    const auto user = Stores().users.LoginDevice(hash, "hash-new", "mac-new", std::nullopt);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, 100001);
    EXPECT_EQ(user->username, "Old");
    EXPECT_EQ(user->deviceHash, hash);
    EXPECT_FALSE(Stores().users.LoginDevice("old-device", "hash-x", "mac-x", std::nullopt))
        << "the id in clear is gone";
    Reopen();
    // Opened a second time, the store must leave the id as it is. A hash of the hash would no
    // longer match this login.
    EXPECT_TRUE(Stores().users.LoginDevice(hash, "hash-2", "mac-2", std::nullopt)) << "hashed only once";
}

TEST_P(StoreSuite, ConcurrentChangesAllHoldAndARefusedOneIsUndoneAlone) {
    constexpr int THREADS = 16;
    // Counts admissions across threads: fresh for values no other thread uses, sharedFresh for
    // those that all 16 threads try to claim.
    std::atomic<int> fresh{0}, sharedFresh{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            auto& nonces = Stores().nonces;
            for (int i = 0; i < 20; ++i) {
                const std::string value = "c-" + std::to_string(t) + "-" + std::to_string(i);
                if (nonces.Admit(value, "user:" + std::to_string(t), NOW + 301, NOW, 300, 1000) ==
                    NonceStore::Verdict::FRESH)
                    ++fresh;
                // All threads use one owner here, 16 times 20 or 320 attempts in total. That stays
                // within the budget of 1000, so a refusal can come only from the value having been
                // used.
                if (nonces.Admit("shared-" + std::to_string(i), "user:99", NOW + 301, NOW, 300, 1000) ==
                    NonceStore::Verdict::FRESH)
                    ++sharedFresh;
            }
        });
    }
    // Reopen below destroys the store, so no thread may still be calling into it.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(fresh.load(), THREADS * 20);
    EXPECT_EQ(sharedFresh.load(), 20) << "each shared value once, whichever batch it met";
    Reopen();
    // The last value of each thread is offered again under user:1. The owner makes no difference
    // to a replay, so REPLAYED shows that the value itself was kept.
    for (int t = 0; t < THREADS; ++t) {
        EXPECT_EQ(
            Stores().nonces.Admit("c-" + std::to_string(t) + "-19", "user:1", NOW + 301, NOW, 300, 1000),
            NonceStore::Verdict::REPLAYED)
            << "every answered change was committed";
    }
}

TEST_P(StoreSuite, ReadersOfAPageThatChangedAllSeeTheChange) {
    constexpr int READERS = 16;
    // Returns how many of 16 simultaneous readers got a page that fails the check, so 0 is
    // success. The threads only count, and the expectation is made on the test's own thread.
    const auto allRead = [&](const std::function<bool(const std::vector<Server::RankEntry>&)>& right) {
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < READERS; ++r) {
            readers.emplace_back([&] {
                if (!right(Stores().boards.TopPage("history_sum_score", "", 100))) ++wrong;
            });
        }
        for (auto& reader : readers) reader.join();
        return wrong.load();
    };
    std::vector<std::int64_t> ids;
    for (int round = 0; round < 5; ++round) {
        const std::string device = "reader-" + std::to_string(round);
        const auto user = Stores().users.LoginDevice(device, "h" + device, "m", NOW).value();
        ids.push_back(user.id);
        // Each round's user goes on top; then only their name changes.
        const std::int64_t score = 1000 * (round + 1);
        Stores().boards.StoreScores(user.id, DAY, ScoreUpload{score, score, std::nullopt, std::nullopt});
        EXPECT_EQ(
            allRead([&](const auto& page) { return page.size() == ids.size() && page[0].userId == user.id; }),
            0)
            << "round " << round;
        const std::string name = "top-" + std::to_string(round);
        ASSERT_TRUE(Stores().users.SetUsername(user.uid, name));
        Stores().boards.UsernameChanged(user.id, name);
        // Order and scores are unchanged since the last read, so a page kept from then would
        // differ in the name alone.
        EXPECT_EQ(allRead([&](const auto& page) { return !page.empty() && page[0].username == name; }), 0)
            << "round " << round;
    }
}

// The parameter doubles as the test name's suffix, so it must consist of characters that
// GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Deployments, StoreSuite, ::testing::Values("sqlite", "scale"),
                         [](const auto& info) { return info.param; });
