// The rank notice of the real game binary over a real leaderboard: four players and the game's
// own device upload today's scores to cubrik-server, the game fetches the boards at start, and
// the round's first drop beats the player just above: the notice slides in with the new place.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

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

constexpr const char* kGameDevice = "d4d4d4d4-4444-4444-8444-444444444444";

class RankNoticeOnlineTest : public Testing::LocalBackendTest {
protected:
    /// A domestic player of a device that played one round of score today and uploaded it.
    void Player(const std::string& deviceId, std::int64_t score) {
        Platform::MemoryPreferenceStore store;
        ASSERT_NO_FATAL_FAILURE(LogIn(store, deviceId));
        Main::RankManager::Initialize();
        const std::string today = Main::ScoreManager::GetCurrentDate();
        Main::ScoreManager::GetScoreDayTotal();
        Main::ScoreManager::IncrScoreDayTotal(score, today);
        Main::ScoreManager::SetScoreDayHighest(score, today);
        Main::RankManager::UpdateMyRankScore();
        Settle();
        Main::ArchiveManager::UseStore(nullptr);
    }
};

TEST_F(RankNoticeOnlineTest, RankFiveBeatingRankFourOnTodaysBest) {
    Player("a1a1a1a1-1111-4111-8111-111111111111", 100);
    Player("b2b2b2b2-2222-4222-8222-222222222222", 60);
    Player("c3c3c3c3-3333-4333-8333-333333333333", 50);
    Player("e5e5e5e5-5555-4555-8555-555555555555", 35);
    Player(kGameDevice, 30);
    const std::string today = Main::ScoreManager::GetCurrentDate();

    const auto data = game.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_TRUE(Testing::StoreReturningPlayer(data));
    {
        Platform::FilePreferenceStore store(data);
        Json archive = Json::parse(store.GetString("CubrikArchive"));
        archive["has_showed_introduction"] = true;
        archive["score"]["score_day_highest"] = {{"date", today}, {"value", 30}};
        archive["score"]["score_day_total"] = {{"date", today}, {"value", 30}};
        archive["score"]["score_highest"] = 30;
        store.SetString("CubrikArchive", archive.dump());
        store.SetString(ZolvoSystem::DEVICE_ID_KEY, kGameDevice);
        ASSERT_TRUE(store.Save());
    }
    PointGameAtServer(data);

    // The login and the four fetches come back before the round starts; the seeded first piece is worth 40
    // points, just above rank 4's 35.
    const std::string script =
        "settle 20\ntap Main(Clone)/BtnPlay\nwait 1.5\ndrag tray 0 to 4 4\nwait 0.5\ndump " +
        (game.Path() / "notice.json").string() + "\n";
    const auto run = RunGameOnline(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(game.Path() / "notice.json");
    const Json dump = Json::parse(in);
    ASSERT_EQ(dump["roundScore"], 40);
    std::map<std::string, std::string> texts;
    for (const auto& o : dump["objects"])
        if (o.contains("text")) texts[o["path"].get<std::string>()] = o["text"].get<std::string>();
    // The made-up desktop user is domestic: the Chinese table.
    std::ifstream table(std::filesystem::path(CUBRIK_SOURCE_DIR) / "resources/Localization/cn.json");
    const std::string title = Json::parse(table)["rank-title-score-day-highest"];
    const std::string notice = "Game(Clone)/Root/Notices/Anchor/NoticeScoreDayHighest/";
    EXPECT_EQ(texts[notice + "TextNewRank"], "4") << dump.dump();
    EXPECT_EQ(texts[notice + "TextNewRankUp"], title + " + 1");
}

}  // namespace
