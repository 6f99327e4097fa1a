// The server on each store deployment, as players and attackers meet it: replays after a
// restart, one user trying to use up the replay guard, two server processes on one pair of
// stores, a store that goes away and comes back while the server runs, and stores that cannot be
// reached at start.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "server/BackendServer.h"
#include "server/ScaleBackendStore.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/SignedRequests.h"
#include "tests/support/StoreServers.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;
using Platform::Net::Crypto;
using Testing::DeviceId;
using Testing::Prepared;
using Testing::Send;
using Testing::Session;
using Testing::Signed;
using Reply = Testing::SignedReply;

/// Logs in the device named name (made long by DeviceId).
Session Login(int port, const std::string& name) {
    const std::string deviceId = DeviceId(name);
    const Reply reply = Send(port, Signed("POST", "/tokens/device", nullptr, deviceId));
    // EXPECT, not ASSERT: ASSERT needs a function that returns void. A failed login is therefore
    // recorded as a test failure, and SessionOf still runs on the reply.
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return Testing::SessionOf(reply, deviceId);
}

// Signs a new request on each call, so asking for the same page again is not taken for a replay; a
// test that wants a replay keeps one Prepared and sends it twice.
Reply Rank(int port, const Session& session, const std::string& key = "history_sum_score") {
    return Send(port, Testing::PageOf(session, key));
}

Reply Upload(int port, const Session& session, std::int64_t sum) {
    return Send(port, Testing::UploadOf(session, sum));
}

/// The server in this process on one deployment's stores, restartable.
class ServerOnStores : public ::testing::TestWithParam<std::string> {
protected:
    // Only the scale deployment needs outside servers. They start here rather than in Start(), so
    // they and their data outlive a Stop() and Start() pair, which replaces only the server and
    // its store objects. GTEST_SKIP returns from SetUp before Start(), but TearDown still runs, so
    // Stop() must cope with pointers that were never filled.
    void SetUp() override {
        Crypto::InstallAsGuidSource();
        if (GetParam() == "scale") {
            postgres = std::make_unique<Testing::PostgresServer>();
            if (!postgres->SkipReason().empty()) GTEST_SKIP() << postgres->SkipReason();
            redis = std::make_unique<Testing::RedisServer>();
            if (!redis->SkipReason().empty()) GTEST_SKIP() << redis->SkipReason();
        }
        Start();
    }
    void TearDown() override { Stop(); }

    // Builds store and server anew from the members, so a changed requestsPerUser or
    // accountsPerAddress takes effect only at the next Start(). A running server must be stopped
    // first. A failed ASSERT in here ends only this method, not the test that called it.
    void Start() {
        if (GetParam() == "scale") {
            Server::ScaleBackendStore::Settings settings;
            settings.postgres = postgres->ConnInfo();
            settings.redis = redis->Address();
            settings.timeout = Testing::STORE_DEADLINE;
            settings.watchInterval = std::chrono::milliseconds(100);
            scale = std::make_unique<Server::ScaleBackendStore>(settings);
        } else {
            // The path is the same at every Start(), and the folder lives as long as the fixture,
            // so a restarted server finds the accounts and used requests of the one before it.
            sqlite = std::make_unique<Server::SqliteBackendStore>((folder / "server.sqlite3").string());
        }
        Server::ServerOptions options;
        // Port 0 lets the system choose a free port, which Bind() returns. It can differ after a
        // restart, so tests read the port member anew for each request instead of keeping a copy.
        options.port = 0;
        options.basicAuthUser = Testing::BASIC_USER;
        options.basicAuthPassword = Testing::BASIC_PASSWORD;
        options.requestsPerUser = requestsPerUser;
        options.accountsPerAddress = accountsPerAddress;
        options.log = [](const std::string&) {};
        // Pinned, moved on by the tests; requests are signed by the real clock, within its window.
        options.now = [this] { return clock; };
        // One store object fills all three roles. Stop() clears both pointers and Start() fills
        // just one, so a non-null scale identifies the deployment.
        const Server::BackendStore stores = scale ? Server::BackendStore{*scale, *scale, *scale, false}
                                                  : Server::BackendStore{*sqlite, *sqlite, *sqlite};
        server = std::make_unique<Server::BackendServer>(stores, options);
        port = server->Bind();
        ASSERT_GT(port, 0);
        server->Start();
    }
    // The server goes first because it works on store objects it does not own; destroying them
    // earlier would leave its running requests without a store. Empty pointers are passed over, so
    // a second call, as from TearDown after a test's own Stop(), does nothing.
    void Stop() {
        if (server) server->Stop();
        server.reset();
        scale.reset();
        sqlite.reset();
    }

    Testing::TempFolder folder;
    std::unique_ptr<Testing::PostgresServer> postgres;
    std::unique_ptr<Testing::RedisServer> redis;
    std::unique_ptr<Server::SqliteBackendStore> sqlite;
    std::unique_ptr<Server::ScaleBackendStore> scale;
    std::unique_ptr<Server::BackendServer> server;
    // Both limits are far above what an ordinary test here uses, so only tests that lower them
    // between Stop() and Start() meet a 429.
    std::int64_t requestsPerUser = 600;
    std::int64_t accountsPerAddress = 1000;
    // Read once per test and then still. The server's now callback reads this member at each call,
    // so adding seconds takes effect at once, without a restart.
    std::int64_t clock = Platform::Clock::Current().UnixSeconds();
    int port = 0;
};

}  // namespace

TEST_P(ServerOnStores, ARequestReplayedAfterARestartIsRefusedLoginIncluded) {
    // Kept as a prepared request so that the same signature and random string can be sent again
    // after the restart; signing anew would make a different request, which the replay guard has
    // no reason to refuse.
    const Prepared login = Signed("POST", "/tokens/device", nullptr, DeviceId("ann"));
    const Reply first = Send(port, login);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const Session ann = Testing::SessionOf(first, DeviceId("ann"));
    const Prepared upload = Testing::UploadOf(ann, 5);
    ASSERT_EQ(Send(port, upload).status, 200);

    // The guard has to remember through the stores: the new server object shares no memory with
    // the old one.
    Stop();
    Start();
    const Reply replayedLogin = Send(port, login);
    EXPECT_EQ(replayedLogin.status, 409) << "a captured login would hand out a new token and lock Ann out";
    EXPECT_EQ(replayedLogin.body.value("error", ""), "random_str already used");
    EXPECT_EQ(Send(port, upload).status, 409);
    // Ann's own token still works: the replay changed nothing.
    const Reply page = Rank(port, ann);
    ASSERT_EQ(page.status, 200) << page.body.dump();
    EXPECT_EQ(page.body["user_rank"], 1);
}

TEST_P(ServerOnStores, OneUserPastTheBudgetLeavesEveryoneElseServed) {
    Login(port, "first");  // the server surely listens before it is stopped
    Stop();
    requestsPerUser = 4;
    Start();
    const Session greedy = Login(port, "greedy");
    const Session calm = Login(port, "calm");
    // With a budget of 4, requests one to four pass and the fifth is refused. The login before
    // them does not count against it, and the pinned clock keeps all five in the same second, so
    // no new budget can begin halfway.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Rank(port, greedy).status, 200) << i;
    const Reply refused = Rank(port, greedy);
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.value("error", ""), "");
    // Budgets are kept per user: calm uses two of its own four after greedy has run out, and a new
    // device can still log in.
    EXPECT_EQ(Rank(port, calm).status, 200);
    EXPECT_EQ(Upload(port, calm, 3).status, 200);
    EXPECT_EQ(Login(port, "newcomer").uid > 0, true);
}

TEST_P(ServerOnStores, AccountsCannotBeTakenOverNorMadeInBulk) {
    const Session ann = Login(port, "ann");
    // Carries Ann's token but signs as another device, so the 401 comes from the mismatch between
    // the two. Ann's own request right after it shows that the attempt did not end her session.
    Session borrowed = ann;
    borrowed.deviceId = DeviceId("mallory");
    EXPECT_EQ(Rank(port, borrowed).status, 401) << "a token alone opens nothing";
    EXPECT_EQ(Rank(port, ann).status, 200);
    // Sent without the DeviceId helper: three characters, where at least 16 are required.
    const Reply guessable = Send(port, Signed("POST", "/tokens/device", nullptr, "ann"));
    EXPECT_EQ(guessable.status, 400);
    EXPECT_NE(guessable.body.value("error", "").find("at least 16 characters"), std::string::npos);

    Stop();
    accountsPerAddress = 2;
    Start();
    Login(port, "bob");
    EXPECT_EQ(Send(port, Signed("POST", "/tokens/device", nullptr, DeviceId("carl"))).status, 429)
        << "ann and bob used this address's budget, across the restart";
    // Succeeds although the address's budget of two is already spent, because only new accounts
    // count. It also replaces Ann's token, which the last check relies on.
    const Session annAgain = Login(port, "ann");
    EXPECT_EQ(annAgain.uid, ann.uid) << "a known device is no new account";
    EXPECT_EQ(Rank(port, ann).status, 401) << "the later login ended the earlier token";
}

TEST_P(ServerOnStores, ScoresAboveWhatBothStoresKeepExactlyAreRefusedAndChangeNothing) {
    const Session ann = Login(port, "ann");
    const Reply forged = Upload(port, ann, 9'223'372'036'854'775'807);
    EXPECT_EQ(forged.status, 422);
    EXPECT_EQ(forged.body.value("error", ""),
              "a score may be at most 9007199254740991; the upload changed nothing");
    // 2^53 is 9007199254740992, one above the highest accepted score, so this is the first value
    // that must be refused.
    EXPECT_EQ(Upload(port, ann, (std::int64_t{1} << 53)).status, 422);
    // This read also makes the server keep an empty page. The score stored below goes straight to
    // the store and not through the server, so the clock has to pass the page's maximum age before
    // the new score is expected.
    EXPECT_TRUE(Rank(port, ann).body["rank_data"].empty());
    // No player reaches the ceiling within the rise bound, so the store takes it directly.
    Server::BoardStore& boards = scale ? static_cast<Server::BoardStore&>(*scale) : *sqlite;
    // The day key comes from the pinned clock, the same time the server works with. The second
    // number is the history sum, the board that Rank reads by default.
    ASSERT_TRUE(
        boards.StoreScores(ann.id, Server::BackendServer::DayKey("us", clock),
                           Server::ScoreUpload{1, 9'007'199'254'740'991, std::nullopt, std::nullopt}));
    clock += Server::BackendServer::PAGE_MAX_AGE_SECONDS;  // past the page the server keeps
    const Reply page = Rank(port, ann);
    ASSERT_EQ(page.body["rank_data"].size(), 1u);
    EXPECT_EQ(page.body["rank_data"][0]["score"].get<std::int64_t>(), 9'007'199'254'740'991)
        << "the same number on either store";
}

TEST_P(ServerOnStores, TotalsThatRiseFasterThanPlayCanAreRefusedAndChangeNothing) {
    constexpr std::int64_t RATE = Server::BackendServer::MAX_RISE_PER_SECOND;
    const Session ann = Login(port, "ann");
    // The last argument signs the request that many seconds ahead of the real clock, while the
    // server's own clock stays where the test put it.
    const auto upload = [&](std::int64_t today, std::int64_t history, std::int64_t ahead = 0) {
        return Send(port, Signed("POST", "/scores", &ann, ann.deviceId,
                                 {{"today_sum_score", std::to_string(today)},
                                  {"history_sum_score", std::to_string(history)}},
                                 ahead));
    };
    // Returns -1 for an empty board, so that nothing stored can be told from a stored score of 0.
    const auto shown = [&](const std::string& board) {
        const Reply page = Rank(port, ann, board);
        return page.body["rank_data"].empty() ? -1 : page.body["rank_data"][0]["score"].get<std::int64_t>();
    };
    // The account was made a moment ago: one second's worth.
    const Reply tooFast = upload(RATE + 1, RATE + 1);
    // With no time passed, one second is still granted: 40000 points are accepted and 40001
    // refused.
    EXPECT_EQ(tooFast.status, 422);
    EXPECT_EQ(tooFast.body.value("error", ""),
              "the totals rose faster than the game allows (40000 points a second at most); the upload "
              "changed nothing");
    EXPECT_EQ(shown("history_sum_score"), -1);
    ASSERT_EQ(upload(RATE, RATE).status, 200);
    clock += 10;
    ASSERT_EQ(upload(RATE, 12 * RATE).status, 200) << "11 seconds' worth since the account was made";
    // Two seconds later, counted from the upload before the latest: a revived round counts its
    // score again at its second end.
    clock += 2;
    // The window runs from the first accepted upload, 12 seconds ago, plus the one second always
    // granted: 13 seconds. Added to the latest history sum of 12 * RATE, this allows 25 * RATE, or
    // 1000000 points; one more is refused.
    EXPECT_EQ(upload(RATE, 25 * RATE + 1).status, 422);
    // The same 13 seconds on top of today's stored sum, RATE, allow 14 * RATE, or 560000. The
    // history sum is left as it was, so only today's can cause the refusal.
    EXPECT_EQ(upload(14 * RATE + 1, 12 * RATE).status, 422) << "today's sum is bounded too";
    for (const char* high : {"today_high_score", "history_high_score"}) {
        // Both sums repeat the accepted values, so the high score alone is at fault: one point
        // more than 13 seconds can bring, 13 * RATE or 520000.
        const Reply forgedHigh = Send(port, Signed("POST", "/scores", &ann, ann.deviceId,
                                                   {{"today_sum_score", std::to_string(RATE)},
                                                    {"history_sum_score", std::to_string(12 * RATE)},
                                                    {high, std::to_string(13 * RATE + 1)}}));
        EXPECT_EQ(forgedHigh.status, 422) << high << ": a round is played inside the window too";
        EXPECT_EQ(shown(high), -1) << high;
    }
    // A rise of 100 * RATE would fit if the 250 seconds signed ahead counted as elapsed time; by
    // the server's clock only 13 seconds' worth is allowed.
    EXPECT_EQ(upload(RATE, 112 * RATE, 250).status, 422) << "a phone's clock set ahead buys no time";
    EXPECT_EQ(shown("history_sum_score"), 12 * RATE) << "refusals changed nothing";
    EXPECT_EQ(shown("today_sum_score"), RATE);
    // Both totals sit exactly on their limits. They pass only if the refused uploads above moved
    // neither the stored totals nor the start of the window.
    ASSERT_EQ(upload(14 * RATE, 25 * RATE).status, 200);
    // A lower total (a reinstalled game) is no rise: accepted, and the board keeps the best.
    EXPECT_EQ(upload(0, 5).status, 200);
    EXPECT_EQ(shown("history_sum_score"), 25 * RATE);
}

// The parameter becomes part of the test's name, so a new deployment's value may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Deployments, ServerOnStores, ::testing::Values("sqlite", "scale"),
                         [](const auto& info) { return info.param; });

// Runs real cubrik-server processes against one PostgreSQL and one Redis. Each process gets its
// own data folder, so whatever two of them agree on must have passed through the shared stores.
class ScaleServers : public ::testing::Test {
protected:
    void SetUp() override {
        Crypto::InstallAsGuidSource();
        if (!postgres.SkipReason().empty()) GTEST_SKIP() << postgres.SkipReason();
        if (!redis.SkipReason().empty()) GTEST_SKIP() << redis.SkipReason();
    }

    /// A data folder whose settings point cubrik-server at the given stores.
    std::string DataDir(const std::string& name, const std::string& postgresInfo,
                        const std::string& redisAddress) {
        const auto dir = folder / name;
        std::filesystem::create_directories(dir);
        Json settings = Json::object();
        settings["SERVER_STORE"] = "scale";
        settings["SERVER_POSTGRES"] = postgresInfo;
        settings["SERVER_REDIS"] = redisAddress;
        settings["SERVER_STORE_TIMEOUT_MS"] = std::to_string(Testing::STORE_DEADLINE.count());
        // The temporary stream is closed at the end of this statement, so the settings are
        // complete on disk before a server process is started on the folder.
        std::ofstream(dir / "settings.json") << settings.dump();
        return dir.string();
    }

    Testing::TempFolder folder;
    Testing::PostgresServer postgres;
    Testing::RedisServer redis;
};

TEST_F(ScaleServers, TwoServerProcessesServeOneSetOfBoards) {
    Testing::ServerProcess one(DataDir("one", postgres.ConnInfo(), redis.Address()));
    Testing::ServerProcess two(DataDir("two", postgres.ConnInfo(), redis.Address()));
    ASSERT_GT(one.Port(), 0);
    ASSERT_GT(two.Port(), 0);
    const Session ann = Login(one.Port(), "ann");
    const Session bob = Login(two.Port(), "bob");
    // Both processes read (and keep) the empty first page before anything changes it.
    for (const int port : {one.Port(), two.Port()}) EXPECT_EQ(Rank(port, ann).body["rank_data"].size(), 0u);
    // Each upload goes through a different process, while both hold an empty first page. Each must
    // then show the other's change too: Bob's 900 above Ann's 700, with Ann ranked second.
    ASSERT_EQ(Upload(one.Port(), ann, 700).status, 200);
    ASSERT_EQ(Upload(two.Port(), bob, 900).status, 200);
    ASSERT_EQ(Send(two.Port(), Signed("PATCH", "/users/" + std::to_string(ann.uid), &ann, ann.deviceId,
                                      {{"username", "Ann"}}))
                  .status,
              200);
    for (const int port : {one.Port(), two.Port(), one.Port()}) {
        const Reply page = Rank(port, ann);
        ASSERT_EQ(page.status, 200) << page.body.dump();
        ASSERT_EQ(page.body["rank_data"].size(), 2u);
        EXPECT_EQ(page.body["rank_data"][0]["score"], 900);
        EXPECT_EQ(page.body["rank_data"][1]["user"]["username"], "Ann");
        EXPECT_EQ(page.body["user_rank"], 2);
    }
    // A request used on one process is used on the other too.
    const Prepared upload = Testing::UploadOf(bob, 1);
    EXPECT_EQ(Send(one.Port(), upload).status, 200);
    EXPECT_EQ(Send(two.Port(), upload).status, 409);
    // A login on one process ends the earlier token on the other at once.
    const Session annAgain = Login(two.Port(), "ann");
    EXPECT_EQ(Rank(one.Port(), ann).status, 401);
    EXPECT_EQ(Rank(one.Port(), annAgain).status, 200);
}

TEST_F(ScaleServers, AStoreThatGoesAwayGives503AndIsUsedAgainWhenItIsBack) {
    Testing::ServerProcess server(DataDir("one", postgres.ConnInfo(), redis.Address()));
    ASSERT_GT(server.Port(), 0);
    const int port = server.Port();
    const Session ann = Login(port, "ann");
    ASSERT_EQ(Upload(port, ann, 4242).status, 200);

    // Polls for up to a minute, then asks once more for the result. The condition therefore runs
    // again after it first held, and must give the same answer when repeated.
    const auto waitFor = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return done();
    };
    redis.Stop();
    const Reply down = Rank(port, ann);
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body.value("error", ""), "the store is unavailable; try again later");
    // Refused with 503, so 5000 must not turn up later: the board copied back below is expected to
    // hold 4242.
    EXPECT_EQ(Upload(port, ann, 5000).status, 503);
    // Redis comes back empty; the boards are copied back from PostgreSQL.
    ASSERT_TRUE(redis.Start());
    EXPECT_TRUE(waitFor([&] {
        // Asked for anew at each try. While the answer is still 503, the status check fails first
        // and the body is not looked into.
        const Reply page = Rank(port, ann);
        return page.status == 200 && page.body["rank_data"].size() == 1 &&
               page.body["rank_data"][0]["score"] == 4242;
    })) << Rank(port, ann).body.dump();

    postgres.Stop();
    EXPECT_EQ(Send(port, Signed("POST", "/tokens/device", nullptr, DeviceId("bob"))).status, 503);
    ASSERT_TRUE(postgres.Start());
    EXPECT_TRUE(waitFor([&] {
        // Signed inside the condition because each try needs a random string of its own; a
        // repeated one would be refused with 409 once the login had gone through.
        return Send(port, Signed("POST", "/tokens/device", nullptr, DeviceId("bob"))).status == 200;
    }));
    EXPECT_EQ(Upload(port, ann, 4300).status, 200);
}

TEST_F(ScaleServers, StoresThatCannotBeReachedAtStartEndTheServerWithAClearError) {
    struct Case {
        const char* what;
        std::string postgresInfo, redisAddress, expected;
    };
    // A port that was free a moment ago, so nothing is expected to listen there and connecting
    // fails. The first two cases pair it with one working store, so the error must name the one
    // that is away.
    const int closed = Testing::StoreServerDetail::FreePort();
    const Case cases[] = {
        {"PostgreSQL away", "host=127.0.0.1 port=" + std::to_string(closed) + " user=cubrik dbname=postgres",
         redis.Address(), "PostgreSQL is unreachable"},
        {"Redis away", postgres.ConnInfo(), "127.0.0.1:" + std::to_string(closed), "Redis is unreachable"},
        {"no addresses", "", "", "needs SERVER_POSTGRES and SERVER_REDIS"},
    };
    for (const Case& c : cases) {
        // The first letters P, R and n differ, which gives each case its own folder; a new case
        // needs a different initial.
        const std::string dir = DataDir(std::string("bad-") + c.what[0], c.postgresInfo, c.redisAddress);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::vector<std::string> argv = {std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik-server", "--port", "0",
                                         "--data-dir", dir};
        // Built before the fork, so the child has no memory to allocate. The pointers refer to the
        // strings in argv, which must stay unchanged until execv.
        const std::vector<char*> args = Testing::ExecPointers(argv);
        // The child sends its error output into the pipe and becomes the server. If execv fails,
        // _exit leaves with 127 without running the test program's cleanup, and 127 cannot pass
        // for the expected status 1.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string output;
        char chunk[512];
        // Reads until the child's end of the pipe closes, which read reports as 0; that works only
        // because the parent has closed its own write end. The 60 seconds limit each wait for
        // output, not the whole loop.
        for (pollfd ready{pipeFds[0], POLLIN, 0}; ::poll(&ready, 1, 60'000) > 0;) {
            const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            if (got <= 0) break;
            output.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The server must end by itself with status 1; death by a signal or a failed execv does
        // not count.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what << ": " << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(output.find("listening"), std::string::npos) << c.what;
    }
}
