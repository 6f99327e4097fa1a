// The Redis pool against a real redis-server: many threads' calls share pipelines, so each call
// must get its own replies in its own order; scripts must run on a Redis that forgot them; and a
// Redis that goes away must fail every waiting call, never leave one waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/RedisPool.h"
#include "tests/support/StoreServers.h"

namespace {

using Server::RedisPool;
using Reply = RedisPool::Reply;

class RedisPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis.SkipReason().empty()) GTEST_SKIP() << redis.SkipReason();
    }

    Testing::RedisServer redis;
};

TEST_F(RedisPoolTest, EachCallGetsItsOwnRepliesWhenManyThreadsShareThePipelines) {
    RedisPool pool(redis.Address(), "", Testing::STORE_DEADLINE);
    constexpr int THREADS = 24, CALLS = 150;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            const std::string counter = "counter:" + std::to_string(t);
            for (int i = 0; i < CALLS; ++i) {
                // Calls of one to four commands, so that a reply taken by a neighbour shows.
                const std::string key = "key:" + std::to_string(t) + ":" + std::to_string(i);
                std::vector<RedisPool::Command> commands = {{"INCR", counter}};
                if (i % 2 == 1) commands.push_back({"SET", key, std::to_string(t * 1000 + i)});
                if (i % 2 == 1) commands.push_back({"GET", key});
                if (i % 3 == 0) commands.push_back({"GET", "missing:" + key});
                const std::vector<Reply> replies = pool.Pipeline(commands);
                bool right = replies.size() == commands.size() && replies[0].type == Reply::Type::INTEGER &&
                             replies[0].integer == i + 1;
                if (right && i % 2 == 1)
                    right = replies[1].type == Reply::Type::STATUS &&
                            replies[2].text == std::to_string(t * 1000 + i);
                if (right && i % 3 == 0) right = replies.back().type == Reply::Type::NIL;
                if (!right) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(pool.Call({"GET", "counter:7"}).text, std::to_string(CALLS)) << "each command ran once";
}

TEST_F(RedisPoolTest, ScriptsRunOnARedisThatForgotThemWithTheRestOfTheirPipeline) {
    const RedisPool::Script twice(
        "local n = redis.call('INCRBY', KEYS[1], ARGV[1]) return {n, redis.call('INCRBY', KEYS[1], "
        "ARGV[1])}");
    RedisPool pool(redis.Address(), "", Testing::STORE_DEADLINE);
    for (int round = 0; round < 3; ++round) {
        // Round 0 meets a Redis that never saw the script, round 1 one that still has it, round 2
        // one whose scripts were flushed.
        if (round == 2) pool.Call({"SCRIPT", "FLUSH"});
        const std::vector<Reply> replies = pool.Pipeline(
            {{"SET", "before", std::to_string(round)}, twice.Eval({"n", "5"}, 1), {"GET", "before"}});
        ASSERT_EQ(replies.size(), 3u);
        EXPECT_EQ(replies[0].type, Reply::Type::STATUS);
        ASSERT_EQ(replies[1].type, Reply::Type::ARRAY) << round << ": " << replies[1].text;
        ASSERT_EQ(replies[1].elements.size(), 2u);
        EXPECT_EQ(replies[1].elements[0].integer, round * 10 + 5) << "ran once per call";
        EXPECT_EQ(replies[1].elements[1].integer, round * 10 + 10);
        EXPECT_EQ(replies[2].text, std::to_string(round));
    }
    EXPECT_EQ(pool.Call({"SCRIPT", "EXISTS", twice.Sha()}).elements.at(0).integer, 1)
        << "sent by its hash, the text was taken once";
}

TEST_F(RedisPoolTest, ARedisThatGoesAwayFailsEveryWaitingCallAndIsUsedAgainWhenBack) {
    RedisPool pool(redis.Address(), "", Testing::STORE_DEADLINE);
    ASSERT_EQ(pool.Call({"PING"}).text, "PONG");
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0}, answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&] {
            while (!stop) {
                try {
                    pool.Call({"INCR", "calls"});
                    ++answered;
                } catch (const Server::StoreError&) {
                    ++failed;
                }
            }
        });
    }
    const auto until = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    const bool servedBefore = until([&] { return answered >= 500; });
    redis.Stop();
    const bool failedAway = until([&] { return failed >= 100; });
    const bool restarted = redis.Start();
    const int before = answered;
    const bool servedAfter = restarted && until([&] { return answered >= before + 500; });
    stop = true;
    // Every thread's last call ended one way or the other: none waits for a pipeline that failed.
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(servedBefore);
    EXPECT_TRUE(failedAway);
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(servedAfter);
    EXPECT_EQ(pool.Call({"PING"}).text, "PONG");
}

}  // namespace
