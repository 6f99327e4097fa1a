// The real game binary started while its backend is down: the player uploads a score and takes a new
// name offline and the rank screen says it is offline; then cubrik-server comes up on the address the
// game was given and the same run logs in, without a restart, at its next turn of the backoff or at
// once when the rank screen opens again; the name and the score reach the backend and the boards,
// with them, fill the open screen. What waited also survives a restart, and goes only once.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/FilePreferenceStore.h"
#include "platform/net/CurlHttp.h"
#include "progress/ArchiveManager.h"
#include "progress/ScoreManager.h"
#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Json = nlohmann::json;

class LateBackendGameTest : public ::testing::Test {
protected:
    LateBackendGameTest() {
        Testing::ResetProcessState();
        EXPECT_GT(port, 0);
        base = "http://127.0.0.1:" + std::to_string(port) + "/";
    }
    ~LateBackendGameTest() override { Testing::ResetProcessState(); }

    /// A returning player's data folder whose settings send every environment to base.
    fs::path GameData() const {
        const fs::path data = game.Path() / "data";
        fs::create_directories(data);
        EXPECT_TRUE(Testing::StoreReturningPlayer(data));
        Json settings = Json::object();
        for (const char* key : {"BASE_API_DEBUG", "BASE_API_DEBUG_CN", "BASE_API_STAGING",
                                "BASE_API_STAGING_CN", "BASE_API_PRODUCTION", "BASE_API_PRODUCTION_CN"})
            settings[key] = base;
        std::ofstream(data / "settings.json") << settings.dump();
        return data;
    }

    /// The game online in the desktop mode, its clock starting now (the boards' day is the
    /// server's).
    std::unique_ptr<Testing::GameProcess> StartGame(const std::string& name,
                                                    const std::string& script) const {
        char now[32];
        const std::time_t seconds = std::time(nullptr);
        std::strftime(now, sizeof(now), "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
        return std::make_unique<Testing::GameProcess>(
            game.Path(), name, script,
            std::vector<std::string>{"--run-mode", "desktop", "--clock", now, "--log",
                                     (game.Path() / (name + ".log")).string()});
    }

    /// Brings the backend up on the port the game was given, over folder (the default: its own),
    /// with another player on today's total.
    void StartServer(const fs::path& folder = {}, const std::string& name = "Ada",
                     std::int64_t score = 9000) {
        Testing::ResetProcessState();
        server.reset();  // the port is free again before the next one takes it
        server = std::make_unique<Testing::ServerProcess>(
            (folder.empty() ? serverFolder.Path() : folder).string(), port);
        ASSERT_EQ(server->Port(), port) << "cubrik-server did not start on its port";
        for (auto* setting : {&ZolvoAppConstant::BASE_API_DEBUG, &ZolvoAppConstant::BASE_API_DEBUG_CN})
            *setting = base;
        ZolvoAppApi::SetHttp(&http);
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        Platform::MemoryPreferenceStore store;
        Main::ArchiveManager::UseStore(&store);
        ASSERT_TRUE(Main::ArchiveManager::Initialize().Ok());
        {
            ZolvoSystem system;
            system.SetDesktopDeviceId("a1a1a1a1-1111-4111-8111-111111111111");
            system.initialize(Json::parse(R"({"isOversea": false})"));
            Settle();
            ASSERT_GT(ZolvoAppEnvironment::uid, 0);
            ZolvoAppApi::UpdateUsername(name);
            Main::RankManager::Initialize();
            Main::ScoreManager::IncrScoreDayTotal(score, Main::ScoreManager::GetCurrentDate());
            Main::RankManager::UpdateMyRankScore();
            Settle();
        }
        Main::ArchiveManager::UseStore(nullptr);
    }

    void Settle() {
        for (int i = 0; i < 1000 && http.Pending() > 0; ++i) {
            http.Wait(10);
            http.Poll();
        }
        ASSERT_EQ(http.Pending(), 0u);
    }

    static Json Rank(const Json& dump) { return dump.is_object() ? dump["rank"] : Json(); }

    /// The store's outbox as the game saved it; null when it holds none.
    static Json Outbox(const fs::path& data) {
        Platform::FilePreferenceStore store(data);
        return store.HasKey("CubrikOutbox") ? Json::parse(store.GetString("CubrikOutbox")) : Json();
    }

    static int CountLines(const fs::path& log, const std::string& start) {
        std::ifstream in(log);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }

    /// Offline: today's total + 5000 from the debug panel (its close uploads), then the rank
    /// screen and a new name through the introduction.
    static constexpr const char* OFFLINE_PLAY =
        "settle 5\n"
        "tap Main(Clone)/BtnTest\nwait 0.5\ntap Test(Clone)/Main/BtnScoreTotal\ntap "
        "Test(Clone)/Main/BtnClose\n"
        "wait 0.5\ntap Main(Clone)/BtnRank\nwait 0.5\ntap Rank(Clone)/BtnIntroduction\nwait 0.5\n"
        "tap Introduction(Clone)/Main/Panels/Page1/BtnClear\n"
        "tap Introduction(Clone)/Main/Panels/Page1/InputFieldUsername\ntype Neo小明\n"
        "tap Introduction(Clone)/Main/BtnNext\nwait 0.5\ntap Introduction(Clone)/Main/BtnNext\nwait 0.5\n"
        "tap Introduction(Clone)/Main/BtnNext\nwait 1\n";

    /// What the screen shows once the backend has what the player did offline.
    static void ExpectBoardWithThePlayer(const Json& rank) {
        ASSERT_TRUE(rank.is_object());
        EXPECT_EQ(rank["active"], true);
        EXPECT_EQ(rank["offline"], false);
        EXPECT_EQ(rank["empty"], false);
        ASSERT_EQ(rank["rows"].size(), 2u) << rank.dump();
        EXPECT_EQ(rank["rows"][0]["name"], "Ada");
        EXPECT_EQ(rank["rows"][0]["score"], "9000");
        EXPECT_EQ(rank["rows"][1]["name"], "Neo小明");
        EXPECT_EQ(rank["rows"][1]["score"], "5000");
        EXPECT_EQ(rank["me"]["rank"], "2");
    }

    Testing::TempFolder serverFolder;
    Testing::TempFolder game;
    int port = Testing::ServerProcess::FreePort();
    std::string base;
    std::unique_ptr<Testing::ServerProcess> server;
    Platform::Net::CurlHttp http;
};

TEST_F(LateBackendGameTest, TheRunLogsInOnceTheBackendIsUpAndTheOpenScreenFills) {
    struct Case {
        const char* name;
        /// What the script does once the backend is up.
        const char* then;
    };
    const Case cases[] = {
        // The backoff's next turn comes within 300 s of game time; the screen stays open.
        {"backoff", "wait 310\n"},
        // Opening the screen again does not wait for the turn.
        {"reopened", "tap Rank(Clone)/BtnClose\nwait 0.2\ntap Main(Clone)/BtnRank\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        const fs::path data = GameData();
        {
            Platform::FilePreferenceStore store(data);
            Json archive = Json::parse(store.GetString("CubrikArchive"));
            archive["has_showed_introduction"] = true;
            store.SetString("CubrikArchive", archive.dump());
            ASSERT_TRUE(store.Save());
        }
        const fs::path offline = game.Path() / (std::string(c.name) + "-offline.json");
        const fs::path online = game.Path() / (std::string(c.name) + "-online.json");
        const fs::path up = game.Path() / (std::string(c.name) + "-up");
        auto run = StartGame(c.name, std::string(OFFLINE_PLAY) + "dump " + offline.string() + "\nawait " +
                                         up.string() + " 600\n" + c.then + "settle 20\nwait 0.5\ndump " +
                                         online.string() + "\nkey back\n");
        const Json before = Rank(run->WaitForJson(offline));
        ASSERT_TRUE(before.is_object()) << run->Errors();
        EXPECT_EQ(before["offline"], true);
        EXPECT_EQ(before["empty"], true);
        EXPECT_EQ(before["emptyText"], "当前离线，联网后排行榜会自动显示。");
        EXPECT_EQ(before["me"]["name"], "Neo小明");
        EXPECT_EQ(before["me"]["score"], "5000");
        const Json waiting = Outbox(data);
        EXPECT_EQ(waiting["username"], "Neo小明");
        EXPECT_EQ(waiting["scores"]["today_sum_score"], 5000);

        ASSERT_NO_FATAL_FAILURE(StartServer());
        std::ofstream(up) << "up";
        const Json after = Rank(run->WaitForJson(online));
        ASSERT_TRUE(after.is_object()) << run->Errors();
        ExpectBoardWithThePlayer(after);
        EXPECT_EQ(run->Wait(), 0) << run->Errors();
        EXPECT_TRUE(Outbox(data).is_null()) << Outbox(data).dump();
        fs::remove_all(data);
    }
}

TEST_F(LateBackendGameTest, WhatWaitedGoesAfterARestartAndOnlyOnce) {
    const fs::path data = GameData();
    const fs::path offline = game.Path() / "offline.json";
    auto first = StartGame("first", std::string(OFFLINE_PLAY) + "dump " + offline.string() + "\nkey back\n");
    EXPECT_EQ(first->Wait(), 0) << first->Errors();
    EXPECT_EQ(Outbox(data)["username"], "Neo小明");

    ASSERT_NO_FATAL_FAILURE(StartServer());
    const fs::path online = game.Path() / "online.json";
    auto second =
        StartGame("second", "settle 20\ntap Main(Clone)/BtnRank\nwait 0.5\nsettle 20\nwait 0.5\ndump " +
                                online.string() + "\nkey back\n");
    EXPECT_EQ(second->Wait(), 0) << second->Errors();
    ExpectBoardWithThePlayer(Rank(second->WaitForJson(online)));
    EXPECT_TRUE(Outbox(data).is_null());
    EXPECT_EQ(CountLines(game.Path() / "second.log", "UpdateMyRankScore:"), 1);

    auto third = StartGame("third", "settle 20\nkey back\n");
    EXPECT_EQ(third->Wait(), 0) << third->Errors();
    EXPECT_EQ(CountLines(game.Path() / "third.log", "UpdateMyRankScore:"), 0) << "nothing is sent twice";
}

TEST_F(LateBackendGameTest, ABackendThatLostItsUsersIsLoggedInToAgain) {
    GameData();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const fs::path first = game.Path() / "first.json";
    const fs::path second = game.Path() / "second.json";
    const fs::path swapped = game.Path() / "swapped";
    auto run = StartGame("lost", "settle 20\ntap Main(Clone)/BtnRank\nwait 0.5\nsettle 20\nwait 0.5\ndump " +
                                     first.string() + "\nawait " + swapped.string() +
                                     " 600\nwait 320\nsettle 20\nwait 0.5\ndump " + second.string() +
                                     "\nkey back\n");
    const Json before = Rank(run->WaitForJson(first));
    ASSERT_TRUE(before.is_object()) << run->Errors();
    ASSERT_GE(before["rows"].size(), 1u) << before.dump();
    EXPECT_EQ(before["rows"][0]["name"], "Ada");

    // Another backend on the same address that has never seen the game's token.
    Testing::TempFolder emptied;
    ASSERT_NO_FATAL_FAILURE(StartServer(emptied.Path(), "Bo", 7000));
    std::ofstream(swapped) << "swapped";
    const Json after = Rank(run->WaitForJson(second));
    ASSERT_TRUE(after.is_object()) << run->Errors();
    EXPECT_EQ(after["offline"], false);
    ASSERT_EQ(after["rows"].size(), 1u) << after.dump();
    EXPECT_EQ(after["rows"][0]["name"], "Bo");
    EXPECT_EQ(run->Wait(), 0) << run->Errors();
}

}  // namespace
