// The backend end to end over real HTTP on a loopback port, with a SQLite store in a temporary folder: signed
// requests built as the game builds them, then tampered with one part at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/Guid.h"
#include "platform/net/Crypto.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/RequestSignature.h"
#include "server/AddressBudget.h"
#include "server/BackendServer.h"
#include "server/SqliteBackendStore.h"
#include "tests/support/TempFolder.h"

using Platform::HttpMethod;
using Platform::Net::Crypto;
using Platform::Net::RequestSignature;
using Json = nlohmann::json;

namespace {

// Used on both sides: Serve gives the pair to the server, and Build signs logins with a key
// derived from it.
constexpr const char* USER = "cubrik_user";
constexpr const char* PASSWORD = "local_dev";
// In cn it is already 2026-5-29 at this moment and in us still 2026-5-28, which the test of the
// daily boards relies on.
constexpr std::int64_t NOW = 1'780'000'000;  // 2026-05-28 20:26:40 UTC

// What a login hands out. The token travels with each request, while macKey is used for signing
// and is not sent. The device id is kept beside them because a token is refused from any other
// device.
struct Session final {
    std::int64_t id = 0, uid = 0;
    std::string token, macKey, deviceId;
};

/// A device id as long and random-looking as a new account needs, named for the test.
std::string DeviceId(const std::string& name) {
    // The tail adds 19 characters, so even a one-letter name gives 20, above the minimum of 16 for
    // a new account. The same name gives the same id, which is how a test logs in as the same
    // device again.
    return name + "-5f0c7d1e-9a3b-4c28";
}

/// One request as the game would build it, with every part open to tampering.
struct Call final {
    HttpMethod method = HttpMethod::GET;
    std::string path;
    std::vector<std::pair<std::string, std::string>> own;
    // True for logins, which have no token yet: Build then signs with the key made from the
    // basic-auth pair and an empty prefix.
    bool basicSigned = false;
    std::string token, macKey;
    // Starts at NOW and not at the fixture's current time, so a Call made by hand after a test has
    // moved the clock must set this itself. As and Login do so.
    std::int64_t timestamp = NOW;
    // Drawn once for each new Call. A copy, or the same Call sent again, carries the same value
    // and is refused as a replay once the first was accepted.
    std::string randomStr = Crypto::RandomGuid();
    std::string country = "us";
    std::string deviceId = DeviceId("device-1");
    std::string authUser = USER, authPassword = PASSWORD;
    // When not empty, it is sent in place of the computed signature.
    std::string macOverride;
};

// A test usually goes from Login to a Session, from As to a Call, changes what it wants to try,
// and lets Build sign the result and Send deliver it. The store and the clock belong to the
// fixture, so both live on when Serve replaces the server.
class BackendServerTest : public ::testing::Test {
protected:
    BackendServerTest() {
        store = std::make_unique<Server::SqliteBackendStore>((folder / "server.sqlite3").string());
        Serve();
    }
    // Stopped before any member is destroyed, because the server's now and log functions use the
    // fixture's members.
    ~BackendServerTest() override { server->Stop(); }

    /// (Re)starts the server on the same store, with options as adjust leaves them.
    void Serve(const std::function<void(Server::ServerOptions&)>& adjust = {}) {
        // The old server is gone before the next one opens the same store. Accounts therefore
        // survive, while counts kept in the server's memory start again at zero. The port may
        // change too, so a request built before this call would go to the old one.
        if (server) server->Stop();
        server.reset();
        Server::ServerOptions options;
        options.port = 0;
        options.basicAuthUser = USER;
        options.basicAuthPassword = PASSWORD;
        options.now = [this] { return now.load(); };
        options.log = [this](const std::string& line) {
            // The server logs from its own threads while the test reads the lines, so each access
            // to logLines takes this lock.
            std::lock_guard guard(logMutex);
            logLines.push_back(line);
        };
        options.verbose = true;
        // Every test's players come from 127.0.0.1; the budget tests set their own.
        options.accountsPerAddress = 1000;
        // Runs after the defaults are set, so a test can override any of them. Each call starts
        // from the defaults again: limits set by an earlier Serve are not carried over.
        if (adjust) adjust(options);
        server =
            std::make_unique<Server::BackendServer>(Server::BackendStore{*store, *store, *store}, options);
        port = server->Bind();
        EXPECT_GT(port, 0);
        server->Start();
    }

    Platform::HttpRequest Build(const Call& call) const {
        Platform::HttpRequest request;
        request.method = call.method;
        request.url = "http://127.0.0.1:" + std::to_string(port) + call.path;
        // Key and prefix must come from the same source: the basic-auth pair for a login, or the
        // session's macKey and token for everything else.
        const std::string key =
            call.basicSigned ? RequestSignature::BasicAuthMacKey(USER, PASSWORD) : call.macKey;
        const std::string prefix = call.basicSigned ? "" : RequestSignature::UserPrefix(call.token);
        // The signature is computed from the call as it stands now. A test that changes the
        // timestamp or token therefore still sends a matching signature for it, and the refusal
        // comes from the check under test. macOverride is the way to send one that does not match.
        const std::string mac = call.macOverride.empty()
                                    ? RequestSignature::Compute(prefix, call.timestamp, call.randomStr, key)
                                    : call.macOverride;
        request.query = {{"token", call.token},
                         {"timestamp", std::to_string(call.timestamp)},
                         {"random_str", call.randomStr},
                         {"mac", mac},
                         {"device_id", call.deviceId},
                         {"shumei_device_id", "sm"},
                         {"app_channel", "c"},
                         {"app_version", "1.2.0"},
                         {"device_country", call.country}};
        // Appended as they are, without looking for repeated names, so that a test can send one
        // parameter twice.
        request.query.insert(request.query.end(), call.own.begin(), call.own.end());
        request.basicAuthUser = call.authUser;
        request.basicAuthPassword = call.authPassword;
        return request;
    }

    // Makes the asynchronous client behave like a plain call. The callback writes into this
    // function's local variables, so the loop has to run until it has done so.
    Platform::HttpReply Send(const Platform::HttpRequest& request) {
        Platform::HttpReply got;
        bool done = false;
        http.Send(request, [&](const Platform::HttpReply& reply) {
            got = reply;
            done = true;
        });
        // The transport gives up by itself well within this; a loaded machine is slow, not silent.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Wait and Poll keep the transfer moving. The deadline turns a server that hangs into a
        // failed test instead of a run that never ends.
        while (!done && std::chrono::steady_clock::now() < deadline) {
            http.Wait(10);
            http.Poll();
        }
        EXPECT_TRUE(done) << "no answer, not even a failed one";
        return got;
    }
    Platform::HttpReply Send(const Call& call) { return Send(Build(call)); }

    /// Logs in the device named name (made long by DeviceId).
    Session Login(const std::string& name) {
        Call call;
        call.method = HttpMethod::POST;
        call.path = "/tokens/device";
        call.basicSigned = true;
        call.deviceId = DeviceId(name);
        // Taken from the fixture's clock, so that a login still falls inside the server's time
        // window after a test has moved that clock.
        call.timestamp = now.load();
        const auto reply = Send(call);
        EXPECT_EQ(reply.status, 200) << reply.body << " " << LastLog();
        // Parsed without exceptions, so an answer that is not JSON ends as a reported failure. The
        // members are read only after the status has proved to be 200; otherwise the caller gets
        // an empty Session with uid 0.
        const Json body = Json::parse(reply.body, nullptr, false);
        if (reply.status != 200) return {};
        return Session{body["id"], body["uid"], body["token"], body["mac_key"], call.deviceId};
    }

    // Returns a copy, so the caller can use the line after the lock is released while the server
    // goes on logging.
    std::string LastLog() {
        std::lock_guard guard(logMutex);
        return logLines.empty() ? "" : logLines.back();
    }

    // Gives a call that the server should accept, with a new random_str and the current time;
    // tests then spoil one part of it. The country stays "us" unless the caller changes it.
    Call As(const Session& session, HttpMethod method, std::string path,
            std::vector<std::pair<std::string, std::string>> own = {}) const {
        Call call;
        call.method = method;
        call.path = std::move(path);
        call.own = std::move(own);
        call.token = session.token;
        call.macKey = session.macKey;
        call.deviceId = session.deviceId;
        call.timestamp = now.load();
        return call;
    }

    // The country matters for the daily boards, because it decides which day's board is read.
    Json Rank(const Session& session, const std::string& key, const std::string& country = "us") {
        Call call = As(session, HttpMethod::GET, "/scores/rank", {{"rank_key", key}, {"page", "1"}});
        call.country = country;
        const auto reply = Send(call);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body);
    }

    // today_sum_score and history_sum_score must both be present or the server answers 400; the
    // two high scores may be left out.
    void Upload(const Session& session, std::vector<std::pair<std::string, std::string>> scores,
                const std::string& country = "us") {
        Call call = As(session, HttpMethod::POST, "/scores", std::move(scores));
        call.country = country;
        const auto reply = Send(call);
        EXPECT_EQ(reply.status, 200) << reply.body;
    }

    Testing::TempFolder folder;
    // Atomic because tests move the time while the server's threads read it.
    std::atomic<std::int64_t> now{NOW};
    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::unique_ptr<Server::SqliteBackendStore> store;
    std::unique_ptr<Server::BackendServer> server;
    int port = 0;
    // Used by the test's main thread; the concurrent test gives each of its threads a client of
    // its own.
    Platform::Net::CurlHttp http;
};

// Gives a recognisable text instead of throwing when the body is not JSON or has no error, so
// tests can compare against that text to check that a refusal explains itself.
std::string Error(const Platform::HttpReply& reply) {
    const Json body = Json::parse(reply.body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"].get<std::string>()
                                                      : "<no error member>";
}

}  // namespace

TEST_F(BackendServerTest, DeviceLoginMakesAUserOnceAndRenewsItsToken) {
    const Session first = Login("device-1");
    EXPECT_GT(first.uid, 0);
    EXPECT_TRUE(Platform::Guid::IsWellFormed(first.token));
    EXPECT_TRUE(Platform::Guid::IsWellFormed(first.macKey));
    // The second login finds the account that the first one made: uid and id stay the same, and
    // only the token must differ.
    const Session again = Login("device-1");
    EXPECT_EQ(again.uid, first.uid);
    EXPECT_EQ(again.id, first.id);
    EXPECT_NE(again.token, first.token);
    const Session other = Login("device-2");
    EXPECT_NE(other.uid, first.uid);

    // The earlier token no longer opens anything.
    const auto stale = Send(As(first, HttpMethod::GET, "/scores/rank", {{"rank_key", "today_sum_score"}}));
    EXPECT_EQ(stale.status, 401);
    const auto fresh = Send(As(again, HttpMethod::GET, "/scores/rank", {{"rank_key", "today_sum_score"}}));
    EXPECT_EQ(fresh.status, 200) << fresh.body;
}

TEST_F(BackendServerTest, EveryCheckRefusesWithItsStatus) {
    const Session ann = Login("device-ann");
    const Session bob = Login("device-bob");
    // Each change is applied to a call that would otherwise be accepted, so the status can be put
    // down to that change. std::function is needed because one case captures Bob's session.
    struct Case {
        const char* what;
        std::function<void(Call&)> change;
        int status;
    };
    const Case cases[] = {
        {"wrong basic-auth password", [](Call& c) { c.authPassword = "nope"; }, 401},
        {"no basic auth", [](Call& c) { c.authUser.clear(); }, 401},
        {"tampered signature", [](Call& c) { c.macOverride = std::string(40, '0'); }, 401},
        {"signed with another key", [&](Call& c) { c.macKey = bob.macKey; }, 401},
        {"unknown token", [](Call& c) { c.token = "not-a-token"; }, 401},
        {"empty token", [](Call& c) { c.token.clear(); }, 401},
        {"timestamp six minutes old", [](Call& c) { c.timestamp = NOW - 360; }, 401},
        {"timestamp six minutes ahead", [](Call& c) { c.timestamp = NOW + 360; }, 401},
        {"timestamp not a number",
         [](Call& c) {
             // The timestamp goes out as 0, far outside the time window, together with a
             // one-letter signature. Each of the two is enough for a 401.
             c.timestamp = 0;
             c.macOverride = "x";
         },
         401},
        {"rank key unknown",
         [](Call& c) {
             // Replaces the whole parameter list, so the page is gone as well. That does not cause
             // the 400: the request at the end of this test has no page either and is answered
             // with 200.
             c.own = {{"rank_key", "best"}};
         },
         400},
        {"page zero",
         [](Call& c) {
             c.own = {{"rank_key", "today_sum_score"}, {"page", "0"}};
         },
         400},
        {"a deep page (only the first is offered)",
         [](Call& c) {
             c.own = {{"rank_key", "today_sum_score"}, {"page", "10000"}};
         },
         400},
        {"page not a number",
         [](Call& c) {
             // Begins with a valid number on purpose: a parser that stops at the first wrong
             // character would read 1 and accept it.
             c.own = {{"rank_key", "today_sum_score"}, {"page", "1;drop"}};
         },
         400},
        {"parameter twice",
         [](Call& c) {
             c.own = {{"rank_key", "today_sum_score"}, {"rank_key", "x"}};
         },
         400},
        {"oversized value",
         [](Call& c) {
             c.own = {{"rank_key", std::string(600, 'a')}};
         },
         400},
    };
    for (const Case& c : cases) {
        // Built anew for every case, so each has its own random_str and none can be refused as a
        // replay of the one before.
        Call call =
            As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "today_sum_score"}, {"page", "1"}});
        c.change(call);
        const auto reply = Send(call);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_NE(Error(reply), "<no error member>") << c.what;
    }
    // A timestamp just inside the window passes.
    Call edge = As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "today_sum_score"}});
    // Exactly 300 seconds old is still accepted, while 360 in the table above is not. The server's
    // clock stands still at NOW, so a slow run cannot push this over the limit.
    edge.timestamp = NOW - 300;
    EXPECT_EQ(Send(edge).status, 200);
}

TEST_F(BackendServerTest, ARequestSentTwiceIsRefusedTheSecondTime) {
    const Session ann = Login("device-ann");
    // Built once and sent twice, so both requests are identical down to random_str and signature.
    const auto request = Build(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}}));
    EXPECT_EQ(Send(request).status, 200);
    const auto replay = Send(request);
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(Error(replay), "random_str already used");
    // A forged request does not use up the random_str of the real one.
    Call forged = As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}});
    forged.macOverride = std::string(40, 'f');
    Call genuine = As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}});
    // Both calls now share one random_str. If the server noted it before checking the signature,
    // the forged request would use it up and the genuine one would get 409 instead of 200.
    genuine.randomStr = forged.randomStr;
    EXPECT_EQ(Send(forged).status, 401);
    EXPECT_EQ(Send(genuine).status, 200);
}

TEST_F(BackendServerTest, NameChangeNeedsTheOwnersToken) {
    const Session ann = Login("device-ann");
    const Session bob = Login("device-bob");
    const std::string annPath = "/users/" + std::to_string(ann.uid);
    // Bob's request is properly signed with his own token, so he is known but not allowed: 403,
    // not 401.
    EXPECT_EQ(Send(As(bob, HttpMethod::PATCH, annPath, {{"username", "Mallory"}})).status, 403);
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, annPath, {})).status, 400);
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, annPath, {{"username", ""}})).status, 400);
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, annPath, {{"username", std::string(65, 'a')}})).status, 400);
    // The byte 0xff cannot occur in UTF-8. The line break in the next case is valid UTF-8 but not
    // printable, so the two try different rules.
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, annPath, {{"username", "bad\xff"}})).status, 400);
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, annPath, {{"username", "line\nbreak"}})).status, 400);
    EXPECT_EQ(Send(As(ann, HttpMethod::PATCH, "/users/abc", {{"username", "Ann"}})).status, 404);
    const auto renamed = Send(As(ann, HttpMethod::PATCH, annPath, {{"username", "安妮 Ann"}}));
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    const Session annAgain = Login("device-ann");
    EXPECT_EQ(annAgain.uid, ann.uid);
    // A user shows up on a board only with a score, so Ann has to upload before Bob can see her
    // new name there.
    Upload(annAgain, {{"today_sum_score", "10"}, {"history_sum_score", "10"}});
    EXPECT_EQ(Rank(bob, "history_sum_score")["rank_data"][0]["user"]["username"], "安妮 Ann");
}

TEST_F(BackendServerTest, BoardsRankByScoreThenByWhoGotThereFirst) {
    // The server's clock does not move in this test, so the order among equal scores cannot come
    // from its seconds; it has to follow the order in which the uploads arrived.
    const Session a = Login("a"), b = Login("b"), c = Login("c");
    Upload(a, {{"today_sum_score", "50"},
               {"history_sum_score", "500"},
               {"today_high_score", "30"},
               {"history_high_score", "30"}});
    // Leaves out history_high_score, and c sends neither high score, so a is alone on that board
    // while a and b share today's.
    Upload(b, {{"today_sum_score", "80"}, {"history_sum_score", "500"}, {"today_high_score", "30"}});
    Upload(c, {{"today_sum_score", "80"}, {"history_sum_score", "900"}});
    // a improves nothing: re-sending the same sum keeps a's earlier place among equals.
    Upload(a, {{"today_sum_score", "50"}, {"history_sum_score", "500"}});

    const auto scores = [](const Json& reply) {
        std::vector<std::int64_t> out;
        for (const auto& entry : reply["rank_data"]) out.push_back(entry["score"]);
        return out;
    };
    const Json total = Rank(b, "history_sum_score");
    EXPECT_EQ(scores(total), (std::vector<std::int64_t>{900, 500, 500}));
    // The all-time order is c with 900, then a and b with 500 each. Had sending the same 500 again
    // counted as a new arrival, a would have dropped behind b, and b would be second here.
    EXPECT_EQ(total["user_rank"], 3) << "a reached 500 before b";
    EXPECT_EQ(Rank(a, "history_sum_score")["user_rank"], 2);
    const Json dayTotal = Rank(c, "today_sum_score");
    EXPECT_EQ(scores(dayTotal), (std::vector<std::int64_t>{80, 80, 50}));
    // b and c both have 80 today, and b uploaded first, so c is second.
    EXPECT_EQ(dayTotal["user_rank"], 2);
    EXPECT_EQ(scores(Rank(a, "today_high_score")), (std::vector<std::int64_t>{30, 30}));
    const Json highest = Rank(c, "history_high_score");
    EXPECT_EQ(scores(highest), (std::vector<std::int64_t>{30}));
    EXPECT_EQ(highest["user_rank"], 0) << "c is not on that board";
    EXPECT_TRUE(highest["rank_data"][0]["user"].contains("username"));
}

TEST_F(BackendServerTest, DailyBoardsFollowEachCountrysGameDay) {
    const Session ann = Login("ann");
    // 20:26 UTC: already the next day in China (UTC+8), still the same day abroad (UTC-8).
    Upload(ann, {{"today_sum_score", "10"}, {"history_sum_score", "10"}}, "cn");
    // The upload was filed under the Chinese day 2026-5-29. A reader in us asks for 2026-5-28 and
    // finds nothing, while the all-time board is the same for both.
    EXPECT_EQ(Rank(ann, "today_sum_score", "cn")["rank_data"].size(), 1u);
    EXPECT_EQ(Rank(ann, "today_sum_score", "us")["rank_data"].size(), 0u);
    EXPECT_EQ(Rank(ann, "history_sum_score", "us")["rank_data"].size(), 1u);
    // One day later the Chinese board is that of 2026-5-30, which has no scores yet. The old ones
    // are not moved over.
    now = NOW + 86400;
    EXPECT_EQ(Rank(ann, "today_sum_score", "cn")["rank_data"].size(), 0u);

    const std::pair<std::int64_t, const char*> days[] = {
        {NOW, "2026-5-29"},           // cn
        {1'767'225'599, "2026-1-1"},  // 2025-12-31 23:59:59 UTC is already 2026 in cn
    };
    for (const auto& [moment, day] : days) EXPECT_EQ(Server::BackendServer::DayKey("cn", moment), day);
    EXPECT_EQ(Server::BackendServer::DayKey("us", 1'767'225'599), "2025-12-31");
    // This is midnight at UTC-8, the first second of the new day there. The moment in the line
    // above is 15:59:59 on the last day of the year in us.
    EXPECT_EQ(Server::BackendServer::DayKey("us", 1'767'254'400), "2026-1-1");  // 08:00 UTC
}

TEST_F(BackendServerTest, BadUploadsAndUnofferedEndpointsGetJsonErrors) {
    const Session ann = Login("ann");
    // In turn: a required sum is missing, a sum is negative, a number has 20 digits and does not
    // fit 64 bits, and an optional score is not a number. The last shows that a bad optional value
    // refuses the whole upload.
    const std::vector<std::pair<std::string, std::string>> bad[] = {
        {{"history_sum_score", "1"}},
        {{"today_sum_score", "-1"}, {"history_sum_score", "1"}},
        {{"today_sum_score", "1"}, {"history_sum_score", "99999999999999999999"}},
        {{"today_sum_score", "1"}, {"history_sum_score", "1"}, {"today_high_score", "x"}},
    };
    for (const auto& scores : bad) EXPECT_EQ(Send(As(ann, HttpMethod::POST, "/scores", scores)).status, 400);
    // The last two uploads carried a valid today_sum_score of 1. An empty board shows that the
    // server checks all values before it stores any of them.
    EXPECT_TRUE(Rank(ann, "today_sum_score")["rank_data"].empty());

    // These requests are signed correctly, so the 404 is about the path itself, and it must come
    // as JSON with an error member like the other refusals.
    for (const auto& [method, path] : std::vector<std::pair<HttpMethod, std::string>>{
             {HttpMethod::POST, "/ad/receive_screen_reward"},
             {HttpMethod::POST, "/sandbox_games/com.zolvo.brisko/receive_special_newb_reward"},
             {HttpMethod::POST, "/sandbox_games/peak_trial/com.zolvo.brisko/rewards"},
             {HttpMethod::GET, "/bonus_cash/balance"},
             {HttpMethod::GET, "/no/such/path"}}) {
        const auto reply = Send(As(ann, method, path));
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_NE(Error(reply), "<no error member>") << path;
    }
    // Put together by hand because Login passes its name through DeviceId, which cannot give an
    // empty id.
    Call emptyDevice;
    emptyDevice.method = HttpMethod::POST;
    emptyDevice.path = "/tokens/device";
    emptyDevice.basicSigned = true;
    emptyDevice.deviceId = "";
    EXPECT_EQ(Send(emptyDevice).status, 400);
}

TEST_F(BackendServerTest, LogNamesPathsButNeverTokensOrKeys) {
    const Session ann = Login("ann");
    Send(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "today_sum_score"}}));
    Call bad = As(ann, HttpMethod::GET, "/scores/rank");
    bad.macOverride = "0";
    Send(bad);
    // Held to the end of the test, so no request may be sent below: the server would wait for this
    // lock in its log function and the reply might never come.
    std::lock_guard guard(logMutex);
    ASSERT_FALSE(logLines.empty());
    bool sawRank = false;
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(ann.token), std::string::npos) << line;
        EXPECT_EQ(line.find(ann.macKey), std::string::npos) << line;
        EXPECT_EQ(line.find("mac="), std::string::npos) << line;
        // Compared as a whole line, which shows that neither the query nor the reason is added to
        // the path and status.
        sawRank = sawRank || line == "GET /scores/rank 401";
    }
    EXPECT_TRUE(sawRank);
}

TEST_F(BackendServerTest, ConcurrentLoginsAndUploadsLoseNothing) {
    constexpr int THREADS = 6, EACH = 10;
    std::vector<Session> sessions;
    // All logins are finished before the first thread starts, so the threads only read sessions
    // and need no lock for it.
    for (int i = 0; i < THREADS; ++i) sessions.push_back(Login("device-" + std::to_string(i)));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Each thread drives its own client; the fixture's http would otherwise be polled from
            // several threads at once.
            Platform::Net::CurlHttp own;
            for (int i = 1; i <= EACH; ++i) {
                // Thread t uploads t * 100 + 1 up to t * 100 + 10 to the all-time board, so the
                // players' ranges do not overlap and each one's best is known beforehand.
                Call call = As(sessions[t], HttpMethod::POST, "/scores",
                               {{"today_sum_score", std::to_string(i)},
                                {"history_sum_score", std::to_string(t * 100 + i)}});
                bool done = false;
                own.Send(Build(call), [&](const Platform::HttpReply& reply) {
                    if (reply.status != 200) ++failures;
                    done = true;
                });
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!done && std::chrono::steady_clock::now() < deadline) {
                    own.Wait(10);
                    own.Poll();
                }
                // A request without an answer counts as a failure, and the thread gives up instead
                // of waiting out the deadline for each remaining upload.
                if (!done) {
                    ++failures;
                    return;
                }
            }
        });
    }
    // The threads hold references to this function's variables, so they must all end before the
    // results are read and before it returns.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    const Json total = Rank(sessions[0], "history_sum_score");
    ASSERT_EQ(total["rank_data"].size(), static_cast<std::size_t>(THREADS));
    // The best score comes from the last thread's last upload: 5 * 100 + 10 = 510.
    EXPECT_EQ(total["rank_data"][0]["score"], (THREADS - 1) * 100 + EACH);
}

TEST_F(BackendServerTest, CachedFirstPageFollowsEveryChangeThatReachesIt) {
    std::vector<Session> players;
    // Fills the page exactly: 100 players with 1000 to 1099 points. With the newcomer that makes
    // 101 accounts from one address, which the raised limit in Serve allows.
    for (int i = 0; i < 100; ++i) {
        players.push_back(Login("player-" + std::to_string(i)));
        Upload(players.back(), {{"today_sum_score", "1"}, {"history_sum_score", std::to_string(1000 + i)}});
    }
    const Session newcomer = Login("newcomer");
    const auto first = [&](const Json& reply) { return reply["rank_data"][0]; };
    EXPECT_EQ(first(Rank(newcomer, "history_sum_score"))["score"], 1099);  // the page is cached now

    Upload(newcomer, {{"today_sum_score", "1"}, {"history_sum_score", "500"}});  // below the page
    // The clock is not moved anywhere in this test, so the kept page cannot simply grow too old;
    // it has to follow each upload and rename by itself.
    Json page = Rank(newcomer, "history_sum_score");
    EXPECT_EQ(page["user_rank"], 0);
    EXPECT_EQ(page["rank_data"].size(), 100u);

    Upload(newcomer, {{"today_sum_score", "1"}, {"history_sum_score", "5000"}});  // onto the top
    page = Rank(newcomer, "history_sum_score");
    EXPECT_EQ(page["user_rank"], 1);
    EXPECT_EQ(first(page)["score"], 5000);

    // The newcomer's 5000 takes one of the 100 places, so the player with 1000 falls off and 1001
    // is now the lowest.
    EXPECT_EQ(page["rank_data"].back()["score"], 1001) << "the lowest was pushed off the page";
    // A board keeps each user's best: a lower upload of someone on the page changes nothing.
    Upload(players[99], {{"today_sum_score", "1"}, {"history_sum_score", "0"}});
    page = Rank(players[99], "history_sum_score");
    // This player's best is still 1099, second to 5000; the upload of 0 neither lowered the score
    // nor removed the entry.
    EXPECT_EQ(page["user_rank"], 2);
    EXPECT_EQ(page["rank_data"][1]["score"], 1099);

    const std::string path = "/users/" + std::to_string(newcomer.uid);
    // A rename changes no score, yet it must reach the kept page as well, since the name is shown
    // there.
    ASSERT_EQ(Send(As(newcomer, HttpMethod::PATCH, path, {{"username", "Newcomer"}})).status, 200);
    EXPECT_EQ(first(Rank(newcomer, "history_sum_score"))["user"]["username"], "Newcomer");
}

TEST_F(BackendServerTest, ATokenOpensOnlyWithTheDeviceItWasIssuedTo) {
    const Session ann = Login("device-ann");
    const Session bob = Login("device-bob");
    Call borrowed = As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}});
    // Everything else stays Ann's, signature included, so the refusal can come only from comparing
    // the device with the token.
    borrowed.deviceId = bob.deviceId;
    const auto refused = Send(borrowed);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(Error(refused), "the token was issued to another device");
    borrowed.deviceId = "";
    // The same call goes out again with its random_str unchanged and still gets 401, not 409: the
    // refused request before it did not use the value up.
    EXPECT_EQ(Send(borrowed).status, 401);
    EXPECT_EQ(Send(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}})).status,
              200);
}

TEST_F(BackendServerTest, ANewAccountNeedsADeviceIdNobodyCanGuessWhileKnownDevicesLogInAsBefore) {
    // Sends the id exactly as given, unlike Login, which would lengthen it.
    const auto login = [&](const std::string& deviceId) {
        Call call;
        call.method = HttpMethod::POST;
        call.path = "/tokens/device";
        call.basicSigned = true;
        call.deviceId = deviceId;
        return Send(call);
    };
    struct Case {
        std::string deviceId;
        int status;
    };
    // Length alone is not enough: 15 different letters are too short and 16 pass, but 36 times the
    // same letter or 16 zeros are refused. The last id repeats its digits within each group and
    // still has enough variety.
    const Case cases[] = {
        {"", 400},
        {"1234", 400},
        {"abcdefghijklmno", 400},  // 15
        {std::string(36, 'a'), 400},
        {std::string(16, '0'), 400},
        {"abcdefghijklmnop", 200},  // 16
        {"11111111-2222-4333-8444-555555555555", 200},
    };
    for (const Case& c : cases) {
        const auto reply = login(c.deviceId);
        EXPECT_EQ(reply.status, c.status) << c.deviceId << ": " << reply.body;
        if (c.status == 400 && !c.deviceId.empty()) {
            EXPECT_NE(Error(reply).find("at least 16 characters"), std::string::npos) << Error(reply);
        }
    }
    // A device from before the rule keeps its account: the game logs in with it at every start.
    const auto old = store->LoginDevice(Crypto::Sha256Hex("dev-7"), "t", "m", NOW - 86400);
    // The account was put straight into the store, past the server's rule for new ids. The id is
    // hashed there as the server does it; under any other key "dev-7" would look new and be
    // refused with 400.
    ASSERT_TRUE(old);
    for (int i = 0; i < 2; ++i) {
        const auto again = login("dev-7");
        ASSERT_EQ(again.status, 200) << again.body;
        EXPECT_EQ(Json::parse(again.body)["uid"], old->uid);
    }
}

TEST_F(BackendServerTest, EachClientAddressHasBudgetsForNewAccountsLoginsAndRequests) {
    Serve([](Server::ServerOptions& options) {
        options.accountsPerAddress = 2;
        options.loginsPerAddress = 5;
    });
    // These two use up the budget of 2 new accounts. Up to the restart there are four login
    // attempts, below the limit of 5, so the next 429 can only be about accounts.
    const Session a = Login("a"), b = Login("b");
    Call third;
    third.method = HttpMethod::POST;
    third.path = "/tokens/device";
    third.basicSigned = true;
    third.deviceId = DeviceId("c");
    auto reply = Send(third);
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(Error(reply), "too many new accounts from this address; try again later");
    // Known devices still log in, and the count of accounts outlives a restart.
    Login("a");
    Serve([](Server::ServerOptions& options) {
        options.accountsPerAddress = 2;
        options.loginsPerAddress = 3;
    });
    // A new random_str for each attempt, so the answer is about the budget and cannot be a refused
    // replay.
    third.randomStr = Crypto::RandomGuid();
    EXPECT_EQ(Send(third).status, 429);
    // An hour later the address may make accounts again.
    now = NOW + 3600;
    // Must follow the clock: with the old timestamp the request would be an hour late and get 401.
    third.timestamp = now;
    third.randomStr = Crypto::RandomGuid();
    EXPECT_EQ(Send(third).status, 200);
    Login("a");
    Login("b");
    // The device already has its account from the request above, so this one falls under the login
    // budget. That request and the two logins after it have used up the 3 allowed.
    Call fourth = third;
    fourth.randomStr = Crypto::RandomGuid();
    reply = Send(fourth);
    EXPECT_EQ(reply.status, 429) << "the fourth login of this process's five minutes";
    EXPECT_EQ(Error(reply), "too many logins from this address; try again in a few minutes");

    // Every request counts against its address, refused ones too, before any other check.
    Serve([](Server::ServerOptions& options) { options.requestsPerAddress = 3; });
    // First of the 3 requests allowed. The forged one is the second and the good one after it the
    // third, so the next is refused although nothing is wrong with it.
    const Session ann = Login("a");
    Call forged = As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}});
    forged.macOverride = std::string(40, '0');
    EXPECT_EQ(Send(forged).status, 401);
    EXPECT_EQ(Send(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}})).status,
              200);
    reply = Send(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}}));
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(Error(reply), "too many requests from this address; try again in a few minutes");
    // Five minutes after the requests above, the address has its budget back.
    now = NOW + 3600 + 300;
    EXPECT_EQ(Send(As(ann, HttpMethod::GET, "/scores/rank", {{"rank_key", "history_sum_score"}})).status,
              200);
}

TEST_F(BackendServerTest, XForwardedForNamesTheClientOnlyWhenATrustedProxySendsIt) {
    const auto loginVia = [&](const std::string& deviceId, const std::string& forwardedFor) {
        Call call;
        call.method = HttpMethod::POST;
        call.path = "/tokens/device";
        call.basicSigned = true;
        call.deviceId = deviceId;
        const Platform::HttpRequest built = Build(call);
        // Names and values are joined without escaping, which works because ids made by DeviceId
        // hold only letters, digits and dashes. The query comes from Build, so the login is signed
        // as usual; the separate client is there to add the header.
        std::string target = "/tokens/device?";
        for (const auto& [name, value] : built.query) target += name + "=" + value + "&";
        httplib::Client client("127.0.0.1", port);
        client.set_basic_auth(USER, PASSWORD);
        const auto result = client.Post(target, {{"X-Forwarded-For", forwardedFor}}, "", "text/plain");
        // 0 stands for no answer at all and matches none of the expected statuses.
        return result ? result->status : 0;
    };
    Serve([](Server::ServerOptions& options) { options.accountsPerAddress = 1; });
    EXPECT_EQ(loginVia(DeviceId("p1"), "203.0.113.7"), 200);
    EXPECT_EQ(loginVia(DeviceId("p2"), "203.0.113.8"), 429) << "anyone may write the header";

    Serve([](Server::ServerOptions& options) {
        options.accountsPerAddress = 1;
        options.trustedProxies = {"127.0.0.1"};
    });
    EXPECT_EQ(loginVia(DeviceId("p3"), "203.0.113.7"), 200);
    EXPECT_EQ(loginVia(DeviceId("p4"), "203.0.113.7"), 429);
    EXPECT_EQ(loginVia(DeviceId("p5"), "198.51.100.1, 203.0.113.8"), 200) << "the proxy's entry is the last";
    EXPECT_EQ(loginVia(DeviceId("p6"), "203.0.113.9, 203.0.113.8"), 429);
}

TEST(ClientAddress, IsThePeerUnlessATrustedProxyNamesAnother) {
    // Each string in forwardedFor is one header line, and a line may itself hold several addresses
    // separated by commas.
    struct Case {
        const char* peer;
        std::vector<std::string> forwardedFor;
        std::vector<std::string> trusted;
        const char* client;
    };
    const Case cases[] = {
        {"198.51.100.4", {"203.0.113.7"}, {}, "198.51.100.4"},
        {"198.51.100.4", {"203.0.113.7"}, {"10.0.0.1"}, "198.51.100.4"},
        {"10.0.0.1", {}, {"10.0.0.1"}, "10.0.0.1"},
        {"10.0.0.1", {"203.0.113.7"}, {"10.0.0.1"}, "203.0.113.7"},
        {"10.0.0.1", {"1.1.1.1, 203.0.113.7, 10.0.0.2"}, {"10.0.0.1", "10.0.0.2"}, "203.0.113.7"},
        {"10.0.0.1", {"1.1.1.1", "203.0.113.7"}, {"10.0.0.1"}, "203.0.113.7"},
        {"10.0.0.1", {"203.0.113.7, nonsense"}, {"10.0.0.1"}, "10.0.0.1"},
        {"::ffff:10.0.0.1", {"203.0.113.7"}, {"10.0.0.1"}, "203.0.113.7"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", {}, {}, "2001:db8:1:2::/64"},
        {"::1", {"2001:db8::9"}, {"0:0::1"}, "2001:db8::/64"},
    };
    for (const Case& c : cases) {
        Server::HttpRequest request;
        request.clientAddress = c.peer;
        // The header name is given in lower case, and the lines are added in order, because the
        // last entry of the last line is the one that counts first.
        for (const auto& value : c.forwardedFor) request.headers.emplace_back("x-forwarded-for", value);
        EXPECT_EQ(Server::ClientAddress(request, c.trusted), c.client) << c.peer;
    }
    // Blanks around an entry are dropped, and so are empty entries, so a stray or trailing comma
    // in a setting does no harm.
    EXPECT_EQ(Server::SplitList(" 10.0.0.1 ,, ::1,"), (std::vector<std::string>{"10.0.0.1", "::1"}));
}
