// The rank manager against a scripted HTTP transport and a fixed game clock, with rounds booked as the game
// screen books them; the clock is set where the date line makes the region matter.
#include <gtest/gtest.h>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "progress/ScoreManager.h"
#include "tests/progress/ArchiveFixture.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ProcessState.h"

using Main::RankManager;
using Main::ScoreManager;
using Modules::Rank::Scripts::RANK_TYPE;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi;

namespace {

// Drives RankManager's uploads and board fetches through a transport that stays silent until the
// test scripts a reply with Answer or AnswerLast and then calls Poll, which delivers it. Tests
// book rounds with PlayRound, read what went out by its index in http.sent, and then check the
// highs, lists and ranks that RankManager keeps in static members. Those statics, the transport
// pointer and the uid belong to the whole process, so the fixture sets them up before each test
// and resets them afterwards.
class RankManagerTest : public Testing::ArchiveFixture {
protected:
    RankManagerTest() {
        Load();
        RankManager::Reset();
        ZolvoAppApi::SetHttp(&http);
        // Logged in: uploads go out at once.
        ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment::uid = 42;
    }
    // A destructor's body runs before the members are destroyed, so http, whose address the API
    // was given, still exists during the reset.
    ~RankManagerTest() override { Testing::ResetProcessState(); }

    /// One finished round of today with this score.
    void PlayRound(std::int64_t score) {
        // The date is read once, so the day's total and the day's best are booked under the same
        // day.
        const std::string today = ScoreManager::GetCurrentDate();
        // A round starts with the day checks, as the game screen runs them.
        ScoreManager::GetScoreDayTotal();
        ScoreManager::GetScoreDayHighest();
        // Totals add up while a high moves only for a better round: after 300 and then 100 the
        // sums are 400 and no new high is sent.
        ScoreManager::IncrScoreDayTotal(score, today);
        ScoreManager::SetScoreDayHighest(score, today);
        ScoreManager::SetScoreHighest(score);
    }

    // Skips the nine common parameters that lead each query and returns the rest as "name=value"
    // in sending order. An index with no request behind it throws through at().
    std::vector<std::string> OwnParams(std::size_t index) const {
        std::vector<std::string> out;
        const auto& query = http.sent.at(index).request.query;
        for (std::size_t i = 9; i < query.size(); ++i) out.push_back(query[i].first + "=" + query[i].second);
        return out;
    }

    // Keeps only entries that start with the event prefix, so ordinary log lines such as
    // "UpdateRank" do not count as events.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& entry : log.entries)
            if (entry.rfind("GameLogEvent:", 0) == 0) out.push_back(entry);
        return out;
    }

    Platform::FakeHttp http;
};

}  // namespace

TEST_F(RankManagerTest, UploadSendsHighsOnlyWhenTheyRose) {
    // Initialize comes before the round, so the cached highs are still zero and 300 counts as a
    // rise in both.
    RankManager::Initialize();
    PlayRound(300);
    bool uploaded = false;
    RankManager::UpdateMyRankScore([&] { uploaded = true; });
    EXPECT_EQ(OwnParams(0), (std::vector<std::string>{"today_sum_score=300", "history_sum_score=300",
                                                      "today_high_score=300", "history_high_score=300"}));
    EXPECT_EQ(http.sent[0].request.url, "http://127.0.0.1:8787/scores");
    // The callback belongs to the reply, not to the sending, so it has not run yet.
    EXPECT_FALSE(uploaded);
    http.Answer(0, R"({"result":"ok"})");
    http.Poll();
    EXPECT_TRUE(uploaded);
    EXPECT_TRUE(Logged(
        R"(UpdateMyRankScore:{"today_sum_score":300,"history_sum_score":300,"today_high_score":300,"history_high_score":300}:{"result":"ok"})"));

    // The failed second upload still moves the cache: the highs are not sent again.
    RankManager::UpdateMyRankScore();
    EXPECT_EQ(OwnParams(1), (std::vector<std::string>{"today_sum_score=300", "history_sum_score=300"}));
    // An empty body with status 0 stands for a request that got no reply.
    http.Answer(1, "", 0);
    http.Poll();
    PlayRound(100);
    RankManager::UpdateMyRankScore();
    EXPECT_EQ(OwnParams(2), (std::vector<std::string>{"today_sum_score=400", "history_sum_score=400"}));
    http.Answer(2, R"({"result":"ok"})");
    http.Poll();
    // 500 beats the earlier 300, so both highs go out again, next to sums of 300 + 100 + 500 =
    // 900.
    PlayRound(500);
    RankManager::UpdateMyRankScore();
    EXPECT_EQ(OwnParams(3), (std::vector<std::string>{"today_sum_score=900", "history_sum_score=900",
                                                      "today_high_score=500", "history_high_score=500"}));
}

TEST_F(RankManagerTest, InitializeReadsTheLocalHighs) {
    // Here the round comes before Initialize, the reverse of the upload test, so the cache starts
    // at 700 and the upload carries just the two sums.
    PlayRound(700);
    RankManager::Initialize();
    EXPECT_EQ(RankManager::scoreHighest, 700);
    EXPECT_EQ(RankManager::scoreDayHighest, 700);
    RankManager::UpdateMyRankScore();
    EXPECT_EQ(OwnParams(0).size(), 2u);
}

TEST_F(RankManagerTest, InitializeBeforeTheRegionIsKnownKeepsTheDayBest) {
    // 04:00 UTC: 12:00 on the 23rd for a domestic player, 20:00 on the 22nd overseas.
    PlayRound(700);
    using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
    // With the overseas date the day is the 22nd, so the best booked under the 23rd reads as 0.
    // That read must not wipe the stored value, which is back at 700 once the region is corrected.
    ZolvoAppEnvironment::SetOversea(true);  // the default until the host reports the user
    RankManager::Initialize();
    EXPECT_EQ(RankManager::scoreDayHighest, 0);
    ZolvoAppEnvironment::SetOversea(false);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 700);
    // The cache did not hold it, so the next upload sends it again.
    RankManager::UpdateMyRankScore();
    // history_high_score is missing because the all-time high has no date: Initialize cached it as
    // 700 whatever the region.
    EXPECT_EQ(OwnParams(0), (std::vector<std::string>{"today_sum_score=700", "history_sum_score=700",
                                                      "today_high_score=700"}));
}

TEST_F(RankManagerTest, UpdateRankFetchesTheFourBoardsInOrder) {
    RankManager::UpdateRank();
    EXPECT_TRUE(Logged("UpdateRank"));
    ASSERT_EQ(http.sent.size(), 4u);
    // The order matters, since the loop matches each key to the request with the same index.
    const char* keys[] = {"history_sum_score", "history_high_score", "today_sum_score", "today_high_score"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(http.sent[i].request.method, Platform::HttpMethod::GET);
        EXPECT_EQ(http.sent[i].request.url, "http://127.0.0.1:8787/scores/rank");
        EXPECT_EQ(OwnParams(i), (std::vector<std::string>{std::string("rank_key=") + keys[i], "page=1"}));
    }
}

TEST_F(RankManagerTest, OnlyAWellFormedReplyReplacesListAndRankTogether) {
    const std::string good =
        R"({"rank_data":[{"score":90,"user":{"username":"Ann"}},{"score":80,"user":{"username":"Bo"}}],"user_rank":2})";
    RankManager::UpdateScoreTotalRank();
    http.AnswerLast(good);
    http.Poll();
    ASSERT_EQ(RankManager::scoreTotalRank.size(), 2u);
    EXPECT_EQ(RankManager::scoreTotalMyRank, 2);
    EXPECT_EQ(RankManager::EntryUsername(RankManager::scoreTotalRank[1]), "Bo");
    EXPECT_EQ(RankManager::EntryScore(RankManager::scoreTotalRank[0]), 90);

    // Each body fails in one way: no JSON, an error object, a list or rank of the wrong type, a
    // missing rank, or an array at the top. 4294967296 is 2^32, which would turn into 0 if it were
    // cut to 32 bits.
    const char* unchanged[] = {
        "",
        "not json",
        R"({"error":"unknown token"})",
        R"({"rank_data":{},"user_rank":1})",
        R"({"rank_data":[],"user_rank":"1"})",
        R"({"rank_data":[],"user_rank":1.5})",
        R"({"rank_data":[],"user_rank":4294967296})",
        R"({"rank_data":[]})",
        R"([1])",
    };
    // The good reply put the player at rank 2, which is inside the top_3 tier, so its event is
    // cleared before counting.
    log.entries.clear();
    for (const char* body : unchanged) {
        RankManager::UpdateScoreTotalRank();
        http.AnswerLast(body);
        http.Poll();
        EXPECT_EQ(RankManager::scoreTotalRank.size(), 2u) << body;
        EXPECT_EQ(RankManager::scoreTotalMyRank, 2) << body;
    }
    EXPECT_TRUE(Events().empty());

    // An empty board with rank 0 is well formed: it replaces the two rows and the rank of 2, and
    // logs no event.
    RankManager::UpdateScoreTotalRank();
    http.AnswerLast(R"({"rank_data":[],"user_rank":0})");
    http.Poll();
    EXPECT_TRUE(RankManager::scoreTotalRank.empty());
    EXPECT_EQ(RankManager::scoreTotalMyRank, 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(RankManager::scoreDayTotalMyRank, 0) << "other boards untouched";
}

TEST_F(RankManagerTest, TopPositionEventsByTier) {
    // The ranks sit on both sides of each tier's edge, such as 3 and 4 or 100 and 101. A null tier
    // means that no event is logged.
    const std::pair<int, const char*> cases[] = {
        {-1, nullptr},  {0, nullptr},   {1, "top_3"},    {3, "top_3"},     {4, "top_10"},  {10, "top_10"},
        {11, "top_50"}, {50, "top_50"}, {51, "top_100"}, {100, "top_100"}, {101, nullptr},
    };
    for (const auto& [rank, tier] : cases) {
        log.entries.clear();
        RankManager::LogEventByMyRank(RANK_TYPE::SCORE_TOTAL, rank);
        if (tier == nullptr) {
            EXPECT_TRUE(Events().empty()) << rank;
        } else {
            EXPECT_EQ(Events(), std::vector<std::string>{std::string("GameLogEvent:tarn_rank_SCORE_TOTAL_") +
                                                         tier + ":"})
                << rank;
        }
    }
    // A fetch logs with the type's name.
    log.entries.clear();
    bool done = false;
    RankManager::UpdateScoreDayTotalRank([&] { done = true; });
    // Rank 7 lies between 4 and 10, hence the top_10 event.
    http.AnswerLast(R"({"rank_data":[],"user_rank":7})");
    http.Poll();
    EXPECT_TRUE(done);
    EXPECT_EQ(Events(), std::vector<std::string>{"GameLogEvent:tarn_rank_SCORE_DAY_TOTAL_top_10:"});
}

TEST_F(RankManagerTest, AwaitedDayTotalFetchFinishesEvenWhenNothingArrives) {
    bool done = false;
    RankManager::UpdateScoreDayTotalRank([&] { done = true; });
    // The callback must run on a lost reply too, or a caller waiting for this fetch would never go
    // on.
    http.AnswerLast("", 0);
    http.Poll();
    EXPECT_TRUE(done);
}

TEST_F(RankManagerTest, AnUploadTheBackendMissedGoesOnceItAnswersABoardAgain) {
    RankManager::Initialize();
    PlayRound(800);
    RankManager::UpdateMyRankScore();
    http.AnswerLast("", 0);
    http.Poll();
    // Its highs moved the cache, but the upload waits with them.
    RankManager::UpdateScoreTotalRank();
    http.AnswerLast("", 0);
    http.Poll();
    EXPECT_EQ(http.sent.size(), 2u) << "a board not reached is no sign of the backend";
    RankManager::UpdateScoreTotalRank();
    http.AnswerLast(R"({"rank_data":[],"user_rank":0})");
    http.Poll();
    // The four requests are the lost upload, the lost board fetch, the answered board fetch and
    // the upload sent again.
    ASSERT_EQ(http.sent.size(), 4u);
    // The highs are included although the cache already stands at 800, so the waiting upload keeps
    // its own parameters instead of being worked out anew.
    EXPECT_EQ(OwnParams(3), (std::vector<std::string>{"today_sum_score=800", "history_sum_score=800",
                                                      "today_high_score=800", "history_high_score=800"}));
}
