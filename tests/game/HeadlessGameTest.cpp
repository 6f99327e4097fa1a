// The real game binary, headless, from a player's data folder: the menu opens a round whose
// board, tray and score are drawn (the screenshot is read back), the dump carries the round
// score and the archive, and the back key saves the archive before the game quits.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FilePreferenceStore.h"
#include "platform/Resources.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    int x, y, w, h;
};

class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-game-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A returning player: the guided first game is over, so the round shows its score.
    void KeepFinishedGuide() { ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data")); }
    nlohmann::json StoredArchive() {
        Platform::FilePreferenceStore store(dir / "data");
        const std::string text = store.GetString("CubrikArchive");
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }

    int Run(const std::string& script, const std::string& extra = "") {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, script, extra);
        errors = run.errors;
        return run.status;
    }

    /// How many pixels of a box pass a colour test.
    template <class Test>
    int Count(const std::string& png, Box box, Test test) {
        SDL_Surface* loaded = IMG_Load((dir / png).string().c_str());
        if (!loaded) return -1;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        int n = 0;
        for (int y = box.y; y < box.y + box.h && y < argb->h; ++y)
            for (int x = box.x; x < box.x + box.w && x < argb->w; ++x) {
                const Uint32 p = static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                n += test(static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                          static_cast<int>(p & 255));
            }
        SDL_FreeSurface(argb);
        return n;
    }

    fs::path dir;
    std::string errors;
};

// Window pixels of a 540 x 960 headless frame: the board spans the middle, the tray the bottom
// fifth, the round score sits under the top edge.
constexpr Box BOARD{60, 230, 420, 400};
constexpr Box TRAY{0, 700, 540, 260};
constexpr Box SCORE{170, 40, 200, 110};

bool Walnut(int r, int g, int b) {
    return r >= 60 && r <= 150 && r > g && g > b - 10 && b < 90;
}
bool Piece(int r, int g, int b) {
    return r > 200 && g > 100 && g < 215 && b < 130;
}
bool Cream(int r, int g, int b) {
    return r > 230 && g > 215 && b > 180;
}

TEST_F(HeadlessGame, RoundDrawsBoardTrayAndScoreAndTheDumpCarriesThem) {
    KeepFinishedGuide();
    const std::string script =
        "wait 1\n"
        "screenshot " +
        (dir / "menu.png").string() +
        "\n"
        "tap Main(Clone)/BtnPlay\n"
        "wait 1.5\n"
        "screenshot " +
        (dir / "round.png").string() +
        "\n"
        "dump " +
        (dir / "round.json").string() + "\n";
    ASSERT_EQ(Run(script), 0) << errors;

    EXPECT_LT(Count("menu.png", BOARD, Walnut), 2000) << "no board on the menu";
    EXPECT_GT(Count("round.png", BOARD, Walnut), 60000) << "the board is drawn";
    EXPECT_GT(Count("round.png", TRAY, Piece), 150) << "the tray pieces are drawn";
    EXPECT_GT(Count("round.png", SCORE, Cream), 300) << "the round score is drawn";

    std::ifstream in(dir / "round.json");
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["roundScore"], 0);
    EXPECT_EQ(dump["archive"]["first_play_game"], false);
    EXPECT_EQ(dump["archive"]["newbie"]["force_guide_finished"], true);
}

TEST_F(HeadlessGame, BackKeySavesTheArchiveAndQuits) {
    const std::string script =
        "wait 0.5\n"
        "tap Main(Clone)/BtnPlay\n"
        "wait 0.5\n"
        "key back\n";
    ASSERT_EQ(Run(script), 0) << errors;
    const auto stored = StoredArchive();
    ASSERT_TRUE(stored.is_object()) << errors;
    // Turned off by the first round and written only by the back key's save.
    EXPECT_EQ(stored["first_play_game"], false);
}

TEST_F(HeadlessGame, WithoutTheBackKeyTheFirstRoundFlagIsNotStored) {
    const std::string script =
        "wait 0.5\n"
        "tap Main(Clone)/BtnPlay\n"
        "wait 0.5\n";
    ASSERT_EQ(Run(script), 0) << errors;
    const auto stored = StoredArchive();
    EXPECT_TRUE(stored.is_null() || stored["first_play_game"] == true) << stored.dump();
}

TEST_F(HeadlessGame, OnlineOptionsAreCheckedBeforeTheGameStarts) {
    // A refused run mode ends the start with its reason, before any screen exists.
    EXPECT_EQ(Run("wait 0.1\n", " --run-mode sideways"), 1);
    EXPECT_NE(errors.find("RUN_MODE must be desktop, hosted or unhosted"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(Run("wait 0.1\n", " --run-mode unhosted"), 0) << errors;
}

TEST_F(HeadlessGame, RegionPicksTheLanguageAndSizeTheSurface) {
    struct Case {
        const char* options;
        const char* play;
        int width, height;
    };
    const Case cases[] = {
        {"", "开始游戏", 540, 960},
        {" --region oversea --size 1080x1920", "Play", 1080, 1920},
        {" --region domestic --size 720x1280", "开始游戏", 720, 1280},
    };
    for (const Case& c : cases) {
        const std::string script = "wait 0.5\nscreenshot " + (dir / "menu.png").string() + "\ndump " +
                                   (dir / "menu.json").string() + "\n";
        ASSERT_EQ(Run(script, c.options), 0) << c.options << errors;
        std::ifstream in(dir / "menu.json");
        const auto dump = nlohmann::json::parse(in);
        std::string play;
        for (const auto& o : dump["objects"])
            if (o["path"] == "Main(Clone)/BtnPlay/Text") play = o.value("text", "");
        EXPECT_EQ(play, c.play) << c.options;
        SDL_Surface* shot = IMG_Load((dir / "menu.png").string().c_str());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, c.width) << c.options;
        EXPECT_EQ(shot->h, c.height) << c.options;
        SDL_FreeSurface(shot);
    }
}

}  // namespace
