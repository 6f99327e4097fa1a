// The rank screen of the real game binary over a real leaderboard: three players upload their
// totals to cubrik-server through the game's client, then the game (headless, going online like
// a windowed run) fetches the boards at start and shows them in rank order with its own row.
#include <gtest/gtest.h>

#include <fstream>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/FilePreferenceStore.h"
#include "progress/ArchiveManager.h"
#include "progress/ScoreManager.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/LocalBackendTest.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Json = nlohmann::ordered_json;

class RankScreenOnlineTest : public Testing::LocalBackendTest {
protected:
    /// A player of another device: logs in, takes a name, plays one round of score, uploads.
    void Player(const std::string& deviceId, const std::string& name, std::int64_t score) {
        Platform::MemoryPreferenceStore store;
        ASSERT_NO_FATAL_FAILURE(LogIn(store, deviceId));
        ZolvoAppApi::UpdateUsername(name);
        Settle();
        Main::RankManager::Initialize();
        const std::string today = Main::ScoreManager::GetCurrentDate();
        Main::ScoreManager::IncrScoreDayTotal(score, today);
        Main::ScoreManager::SetScoreHighest(score);
        Main::RankManager::UpdateMyRankScore();
        Settle();
        Main::ArchiveManager::UseStore(nullptr);
    }
};

TEST_F(RankScreenOnlineTest, BoardFromTheServerShowsInRankOrder) {
    Player("a1a1a1a1-1111-4111-8111-111111111111", "Bo", 4200);
    // New accounts: below what the server lets a first second's play raise the totals by.
    Player("c3c3c3c3-3333-4333-8333-333333333333", "Ada", 9800);
    Player("b2b2b2b2-2222-4222-8222-222222222222", "一二三四五六七八九十壹", 150);

    const auto data = game.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_TRUE(Testing::StoreReturningPlayer(data));
    {
        // The introduction was seen on an earlier day, so nothing covers the tabs.
        Platform::FilePreferenceStore store(data);
        Json archive = Json::parse(store.GetString("CubrikArchive"));
        archive["has_showed_introduction"] = true;
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    PointGameAtServer(data);

    // The login and the four fetches come back before the screen opens.
    const std::string script =
        "settle 20\n"
        "tap Main(Clone)/BtnRank\n"
        "wait 0.5\n"
        "tap Rank(Clone)/Tabs/ToggleSCORE_TOTAL\n"
        "wait 0.5\n"
        "dump " +
        (game.Path() / "rank.json").string() + "\n";
    const auto run = RunGameOnline(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(game.Path() / "rank.json");
    const Json rank = Json::parse(in)["rank"];
    ASSERT_TRUE(rank.is_object()) << rank.dump();
    EXPECT_EQ(rank["tab"], "SCORE_TOTAL");
    EXPECT_EQ(rank["countdown"], nullptr);
    const Json& rows = rank["rows"];
    ASSERT_GE(rows.size(), 3u) << rank.dump();
    const char* names[] = {"Ada", "Bo", "一二三四五六七八九十..."};
    const char* scores[] = {"9800", "4200", "150"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]["rank"], std::to_string(i + 1));
        EXPECT_EQ(rows[i]["name"], names[i]);
        EXPECT_EQ(rows[i]["score"], scores[i]);
    }
    // The game's own player has a name of the default form and no score yet.
    ASSERT_TRUE(rank["me"].is_object());
    EXPECT_EQ(rank["me"]["score"], "0");
    EXPECT_EQ(rank["me"]["name"].get<std::string>().rfind("User", 0), 0u) << rank["me"].dump();
}

}  // namespace
