// The scale-out stores when Redis restarts under a running server: empty (no persistence), from
// an older snapshot, with every write kept (append-only file), or emptied without a restart. In
// every case a request used before stays refused (also one signed ahead of the clock), boards
// come back with every score PostgreSQL holds, and while they are copied back a page is 503,
// never a part of its board.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "server/BackendServer.h"
#include "server/GameDay.h"
#include "server/RedisPool.h"
#include "server/ScaleBackendStore.h"
#include "tests/support/SignedRequests.h"
#include "tests/support/StoreServers.h"

namespace {

using Platform::Net::Crypto;
using Testing::PageOf;
using Testing::Prepared;
using Testing::Send;
using Testing::Session;
using Testing::Signed;
using Testing::UploadOf;
using Reply = Testing::SignedReply;

/// Sent until the answer is not 503 (the first call after a restart meets a dead connection).
Reply SendPast503(int port, const std::function<Prepared()>& make) {
    Reply reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        reply = Send(port, make());
        if (reply.status != 503) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return reply;
}

enum class Restart { EMPTY, OLDER_SNAPSHOT, EVERY_WRITE_KEPT, EMPTIED_WHILE_RUNNING };

std::vector<std::string> PersistenceOf(Restart restart) {
    if (restart == Restart::EVERY_WRITE_KEPT)
        return {"--save", "", "--appendonly", "yes", "--appendfsync", "always"};
    // A snapshot only when the test asks for one (SAVE), none at shutdown.
    return {"--save", "", "--appendonly", "no"};
}

class RedisRestart : public ::testing::TestWithParam<Restart> {
protected:
    void SetUp() override {
        Crypto::InstallAsGuidSource();
        if (!postgres.SkipReason().empty()) GTEST_SKIP() << postgres.SkipReason();
        redis = std::make_unique<Testing::RedisServer>(PersistenceOf(GetParam()));
        if (!redis->SkipReason().empty()) GTEST_SKIP() << redis->SkipReason();
        Server::ScaleBackendStore::Settings settings;
        settings.postgres = postgres.ConnInfo();
        settings.redis = redis->Address();
        settings.timeout = Testing::STORE_DEADLINE;
        settings.watchInterval = std::chrono::milliseconds(100);
        store = std::make_unique<Server::ScaleBackendStore>(settings);
        Server::ServerOptions options;
        options.port = 0;
        options.basicAuthUser = Testing::BASIC_USER;
        options.basicAuthPassword = Testing::BASIC_PASSWORD;
        options.log = [](const std::string&) {};
        server = std::make_unique<Server::BackendServer>(Server::BackendStore{*store, *store, *store, false},
                                                         options);
        port = server->Bind();
        ASSERT_GT(port, 0);
        server->Start();
    }
    void TearDown() override {
        if (server) server->Stop();
        server.reset();
        store.reset();
    }

    Session Login(const std::string& deviceId) {
        const Reply reply = Send(port, Signed("POST", "/tokens/device", nullptr, deviceId));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return Testing::SessionOf(reply, deviceId);
    }

    Testing::PostgresServer postgres;
    std::unique_ptr<Testing::RedisServer> redis;
    std::unique_ptr<Server::ScaleBackendStore> store;
    std::unique_ptr<Server::BackendServer> server;
    int port = 0;
};

}  // namespace

TEST_P(RedisRestart, UsedRequestsStayRefusedAndBoardsComeBackWhole) {
    const Session ann = Login("restart-ann-5f0c7d1e-9a3b-4c28");
    // Enough players that copying the boards back takes a while.
    const std::string day = Server::BackendServer::DayKey("us", Platform::Clock::Current().UnixSeconds());
    for (int i = 0; i < 400; ++i) {
        const auto user =
            store
                ->LoginDevice(Crypto::Sha256Hex("filler-" + std::to_string(i) + "-5f0c7d1e-9a3b"),
                              Crypto::Sha256Hex(Crypto::RandomGuid()), Crypto::RandomGuid(),
                              Platform::Clock::Current().UnixSeconds())
                .value();
        store->StoreScores(user.id, day, Server::ScoreUpload{i, i, std::nullopt, std::nullopt});
    }
    const Prepared early = UploadOf(ann, 1000);
    ASSERT_EQ(Send(port, early).status, 200);
    Server::RedisPool direct(redis->Address(), "", Testing::STORE_DEADLINE);
    if (GetParam() == Restart::OLDER_SNAPSHOT) direct.Call({"SAVE"});
    // After the snapshot: lost with it when Redis restarts from it.
    const Prepared late = UploadOf(ann, 2000);
    ASSERT_EQ(Send(port, late).status, 200);
    const Prepared ahead = UploadOf(ann, 1500, 200);  // a phone whose clock runs 200 s fast
    ASSERT_EQ(Send(port, ahead).status, 200);

    if (GetParam() == Restart::EMPTIED_WHILE_RUNNING) {
        direct.Call({"FLUSHALL"});
    } else {
        redis->Stop();
        ASSERT_TRUE(redis->Start());
    }

    for (const Prepared* replay : {&early, &late, &ahead}) {
        const Reply reply = SendPast503(port, [&] { return *replay; });
        EXPECT_EQ(reply.status, 409) << reply.body.dump();
    }
    // While the boards are copied back a page is refused, never a part of its board; then it
    // holds every player with Ann's latest score on top.
    Reply page;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int refused = 0;
    for (;;) {
        // Signed ahead of the restart's moment, as every request is once the clock margin has passed.
        page = Send(port, PageOf(ann, "history_sum_score", 10));
        if (page.status == 200 || std::chrono::steady_clock::now() > deadline) break;
        EXPECT_EQ(page.status, 503) << page.body.dump();
        ++refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(page.status, 200) << page.body.dump();
    ASSERT_EQ(page.body["rank_data"].size(), 100u) << page.body.dump();
    EXPECT_EQ(page.body["rank_data"][0]["score"], 2000);
    EXPECT_EQ(page.body["user_rank"], 1);

    // A new request from the fast phone is kept in PostgreSQL too: sent twice, refused the second time.
    const Prepared next = UploadOf(ann, 2500, 200);
    EXPECT_EQ(Send(port, next).status, 200);
    EXPECT_EQ(Send(port, next).status, 409);
    // Once the clock margin has passed, requests signed now are accepted again.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_EQ(Send(port, UploadOf(ann, 2600)).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Redis, RedisRestart,
                         ::testing::Values(Restart::EMPTY, Restart::OLDER_SNAPSHOT, Restart::EVERY_WRITE_KEPT,
                                           Restart::EMPTIED_WHILE_RUNNING),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Restart::EMPTY:
                                     return "Empty";
                                 case Restart::OLDER_SNAPSHOT:
                                     return "OlderSnapshot";
                                 case Restart::EVERY_WRITE_KEPT:
                                     return "EveryWriteKept";
                                 case Restart::EMPTIED_WHILE_RUNNING:
                                     return "EmptiedWhileRunning";
                             }
                             return "";
                         });
