// The game's client against the real cubrik-server executable on a free loopback port: the
// desktop login, a name change, an upload, the four fetches, and the refusals a client sees.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/net/CurlHttp.h"
#include "progress/ArchiveManager.h"
#include "progress/ScoreManager.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Main::RankManager;
using Json = nlohmann::ordered_json;

namespace {

// Gives each test its own server process in its own temporary folder, so a board holds only what
// that test uploaded. Replies arrive only while http is polled, so the tests call Settle after
// sending and before checking.
class ClientServerTest : public ::testing::Test {
protected:
    ClientServerTest() {
        Testing::ResetProcessState();
        // An ASSERT cannot be used in a constructor, because it returns a value-less result; the
        // test therefore goes on after this failure.
        EXPECT_GT(server.Port(), 0) << "cubrik-server did not start";
        const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
        // All six addresses are replaced, so whichever one the run mode and region select leads to
        // the local server. The closing slash matters, as paths such as "scores/rank" have none in
        // front.
        for (auto* setting :
             {&ZolvoAppConstant::BASE_API_DEBUG, &ZolvoAppConstant::BASE_API_DEBUG_CN,
              &ZolvoAppConstant::BASE_API_STAGING, &ZolvoAppConstant::BASE_API_STAGING_CN,
              &ZolvoAppConstant::BASE_API_PRODUCTION, &ZolvoAppConstant::BASE_API_PRODUCTION_CN}) {
            *setting = base;
        }
        ZolvoAppApi::SetHttp(&http);
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        Main::ArchiveManager::UseStore(&store);
        EXPECT_TRUE(Main::ArchiveManager::Initialize().Ok());
    }
    ~ClientServerTest() override { Testing::ResetProcessState(); }

    /// Frames until nothing is in flight (bounded).
    void Settle() {
        // Pending is read again each round, so requests sent from inside a callback are waited for
        // too. The bound stops a silent server from hanging the run, and the check after the loop
        // reports it.
        for (int i = 0; i < 1000 && http.Pending() > 0; ++i) {
            http.Wait(10);
            http.Poll();
        }
        EXPECT_EQ(http.Pending(), 0u);
    }

    /// Logs a device in through the desktop handshake; the record holds the session afterwards.
    void DesktopLogin(const std::string& deviceId) {
        // The system and the counter are locals used by the callback, so the handshake must finish
        // in Settle before this returns.
        ZolvoSystem system;
        int notifications = 0;
        system.SetOnUserInfoUpdatedCallback([&] { ++notifications; });
        system.SetDesktopDeviceId(deviceId);
        system.initialize(Json::parse(R"({"isOversea": false})"));
        Settle();
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(notifications, 2);
    }

    std::string Send(Platform::HttpRequest request) {
        std::string body;
        // body is captured by reference, which holds because Settle runs before the return. It
        // stays empty when the transport fails.
        http.Send(std::move(request), [&](const Platform::HttpReply& reply) { body = reply.body; });
        Settle();
        return body;
    }

    void PlayRound(std::int64_t score) {
        // The date is taken once, so the day's total and highest score are filed under the same
        // day even if midnight passes in between.
        const std::string today = Main::ScoreManager::GetCurrentDate();
        Main::ScoreManager::GetScoreDayTotal();
        Main::ScoreManager::IncrScoreDayTotal(score, today);
        Main::ScoreManager::SetScoreDayHighest(score, today);
        Main::ScoreManager::SetScoreHighest(score);
    }

    // Order matters: the server is started with the folder's path, and members are destroyed in
    // reverse, so the server goes before its folder.
    Testing::TempFolder folder;
    Testing::ServerProcess server{folder.Path().string()};
    Platform::Net::CurlHttp http;
    Platform::MemoryPreferenceStore store;
};

}  // namespace

TEST_F(ClientServerTest, LoginRenameUploadAndTheFourBoards) {
    DesktopLogin("11111111-1111-4111-8111-111111111111");
    // Kept as a copy, because the second login writes the environment again.
    const std::int64_t uid = ZolvoAppEnvironment::uid;
    EXPECT_GT(uid, 0);
    EXPECT_EQ(ZolvoAppEnvironment::username, "");
    EXPECT_FALSE(ZolvoAppEnvironment::token.empty());

    std::string renamed;
    ZolvoAppApi::UpdateUsername("User" + std::to_string(ZolvoAppEnvironment::id),
                                [&](const std::string& body) { renamed = body; });
    Settle();
    EXPECT_NE(renamed.find("\"username\":\"User"), std::string::npos) << renamed;

    RankManager::Initialize();
    PlayRound(1234);
    bool uploaded = false;
    RankManager::UpdateMyRankScore([&] { uploaded = true; });
    Settle();
    EXPECT_TRUE(uploaded);
    RankManager::UpdateRank();
    Settle();
    for (Modules::Rank::Scripts::RANK_TYPE type : Modules::Rank::Scripts::ALL_RANK_TYPES) {
        const auto& list = RankManager::RankList(type);
        ASSERT_EQ(list.size(), 1u) << Modules::Rank::Scripts::RankTypeName(type);
        // A single round of 1234 is the sum and the highest score, for the day and for all time,
        // so all four boards agree. As the only user, the player ranks first on each.
        EXPECT_EQ(RankManager::EntryScore(list[0]), 1234);
        EXPECT_EQ(RankManager::EntryUsername(list[0]), "User" + std::to_string(ZolvoAppEnvironment::id));
        EXPECT_EQ(RankManager::MyRank(type), 1);
    }

    // The same device logs in again as the same user.
    DesktopLogin("11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(ZolvoAppEnvironment::uid, uid);
}

TEST_F(ClientServerTest, TamperedAndReplayedRequestsAreRefusedAndLeaveTheCacheAlone) {
    DesktopLogin("22222222-2222-4222-8222-222222222222");
    RankManager::Initialize();
    PlayRound(50);
    RankManager::UpdateMyRankScore();
    Settle();  // separate connections: the fetch must not overtake the upload
    RankManager::UpdateScoreTotalRank();
    Settle();
    // The refused fetch at the end is measured against this one entry; with an empty board that
    // check would prove nothing.
    ASSERT_EQ(RankManager::scoreTotalRank.size(), 1u);

    Json parameters = Json::object();
    parameters["rank_key"] = "history_sum_score";
    parameters["page"] = 1;
    // The random string and signature are fixed when the request is created, so sending the same
    // object twice is a replay: the first is answered and the second refused.
    const auto request =
        ZolvoAppApi::CreateRequest("scores/rank", Platform::HttpMethod::GET, parameters, false);
    EXPECT_NE(Send(request).find("rank_data"), std::string::npos);
    EXPECT_EQ(Send(request), R"({"error":"random_str already used"})");

    // A fresh request is needed, since the used random_str could get the other one refused as a
    // replay instead.
    auto tampered = ZolvoAppApi::CreateRequest("scores/rank", Platform::HttpMethod::GET, parameters, false);
    // The swap always changes the character, whatever it was. The index relies on the order in
    // which CreateRequest lays out the query.
    tampered.query[3].second[0] = tampered.query[3].second[0] == 'a' ? 'b' : 'a';
    EXPECT_EQ(Send(tampered), R"({"error":"signature mismatch"})");

    // A refused fetch (the token is no longer valid) keeps the cached board.
    ZolvoAppEnvironment::token = "expired";
    RankManager::UpdateScoreTotalRank();
    Settle();
    EXPECT_EQ(RankManager::scoreTotalRank.size(), 1u);
    EXPECT_EQ(RankManager::scoreTotalMyRank, 1);
}
