// Start-up over the desktop handshake and reported users: the menu opens once whatever the
// number of reports, the name check fills an empty name everywhere and leaves a kept one alone,
// the leaderboards refresh at once and every 300 s only for a known user, and the debug tools
// follow the environment.
#include "tests/shell/ShellFixture.h"

namespace {

using MainMenu = Modules::Main::Scripts::Main;
using Testing::Env;

class StartUpTest : public Testing::ShellFixture {
protected:
    /// Backend requests sent so far whose address ends with path.
    int Requests(const std::string& path) const {
        int n = 0;
        for (const auto& s : http.sent) n += s.request.url.ends_with(path);
        return n;
    }
    void ReportUser(std::int64_t id, std::int64_t uid) {
        Env::id = id;
        Env::uid = uid;
        Main::GameScene::instance->OnUserInfoUpdated();
    }
};

TEST_F(StartUpTest, FirstFrameHandshakeOpensOneMenuWithoutAKnownUser) {
    StartUp();
    ASSERT_NE(MainMenu::instance, nullptr);
    EXPECT_EQ(Logged("Main Active"), 1);
    EXPECT_EQ(Logged("GameLogEvent:tarn_main_page:"), 1);
    EXPECT_EQ(Logged("Environment:debug"), 1);
    // The desktop login is on its way; no name check or leaderboard request before it answers.
    EXPECT_EQ(Requests("tokens/device"), 1);
    EXPECT_EQ(http.sent.size(), 1u);

    MainMenu* menu = MainMenu::instance;
    ReportUser(-1, -1);
    Frames(1);
    EXPECT_EQ(MainMenu::instance, menu);
    EXPECT_EQ(Logged("Main Active"), 1);
    EXPECT_EQ(Logged("tarn_main_page"), 1);
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Logged("OnUserInfoUpdated"), 2);
}

TEST_F(StartUpTest, NameCheckFillsOnlyAnEmptyName) {
    struct Case {
        nlohmann::ordered_json archived;
        std::string expected;
        int patches;
    };
    const Case cases[] = {{"", "User77", 1}, {nullptr, "User77", 1}, {"Ann", "Ann", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archived.dump());
        TearDown();
        SetUp();
        http.sent.clear();
        store.values.clear();  // a new player each time: no name waits from the case before
        Keep("username", c.archived);
        StartUp();
        ReportUser(77, 5);
        EXPECT_EQ(Env::username, c.expected);
        EXPECT_EQ(Main::ArchiveManager::archive["username"], c.expected);
        EXPECT_EQ(Requests("users/5"), c.patches);
        if (c.patches) {
            EXPECT_EQ(Stored()["username"], c.expected);
        }
    }
}

TEST_F(StartUpTest, KnownUserRefreshesTheBoardsNowAndEvery300Seconds) {
    StartUp();
    const std::size_t before = http.sent.size();
    ReportUser(9, 3);
    const std::size_t atOnce = http.sent.size() - before;
    EXPECT_GE(atOnce, 4u);  // the name update and the four boards
    Frames(60 * 299);
    EXPECT_EQ(http.sent.size() - before, atOnce);
    Frames(60 * 2);
    EXPECT_EQ(http.sent.size() - before, atOnce + 4);
}

TEST_F(StartUpTest, DebugToolsFollowTheEnvironment) {
    struct Case {
        const char* environment;
        bool on;
    };
    for (const Case c : {Case{"production", false}, Case{"debug", true}, Case{"staging", false}}) {
        SCOPED_TRACE(c.environment);
        TearDown();
        SetUp();
        StartUp();
        Env::environment = c.environment;
        ReportUser(-1, -1);
        EXPECT_EQ(console, c.on ? 1 : 0);
        ASSERT_NE(MainMenu::instance->buttonTest, nullptr);
        EXPECT_EQ(MainMenu::instance->buttonTest->activeSelf(), c.on);
    }
}

TEST_F(StartUpTest, LogoFollowsTheRegionAtCreation) {
    for (bool oversea : {false, true}) {
        TearDown();
        SetUp();
        // Reported by the host before the first frame's desktop handshake could run.
        scene.CreateObject("GameScene").AddComponent<Main::GameScene>();
        Env::SetOversea(oversea);
        Main::GameScene::instance->OnUserInfoUpdated();
        EXPECT_EQ(MainMenu::instance->logoEn->activeSelf(), oversea);
        EXPECT_EQ(MainMenu::instance->logoCn->activeSelf(), !oversea);
    }
}

}  // namespace
