// The hint through the real game binary, headless, in both languages: the key and the automation's
// command show the planner's first move as a ghost on its cells, following it lands the piece, the
// game end tells how many hints the round used, a kept round keeps its count over a relaunch, and
// with nothing that fits the button says so and shows nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kRound = "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
// Two empty cells in every row, column and square, none beside another: of a single, a domino and
// a run of three only the single fits, and after it nothing does.
constexpr const char* kSingles =
    "010111111 111010111 111111010 101011111 111101011 011111101 110101111 111110101 101111110";
constexpr const char* kButton = "Game(Clone)/Root/Btn_Hint";

struct Language {
    const char* region;
    const char* file;
};

class HintGame : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("cubrik-hint-" + std::to_string(getpid()) + "-" + test);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/Localization" / GetParam().file);
        table = Json::parse(in);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    /// Runs the script on the data folder as the last run left it.
    ::testing::AssertionResult Run(const std::string& script) {
        const Testing::HeadlessRun run =
            Testing::RunCubrik(dir, script, std::string(" --region ") + GetParam().region);
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    Json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return Json::parse(in);
    }
    static std::string TextAt(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path && o.contains("text")) return o["text"];
        return "<none>";
    }
    std::string Setup(const std::string& pieces) const {
        return "setup " + std::string(kSingles) + " " + pieces + "\nwait 0.3\n";
    }

    fs::path dir;
    Json table;
};

TEST_P(HintGame, ShowsALegalFirstMoveThatLandsAndTheGameEndCountsTheHints) {
    const std::string start = kRound + Setup("SHAPE_2_1:0 SHAPE_1_1:0 SHAPE_3_1:0");
    // The key first, then the command on the same position: one hint, counted once.
    ASSERT_TRUE(Run(start + "key h\n" + Dump("key.json") + "hint\n" + Dump("again.json") + "key back\n"));
    const Json key = Read("key.json"), again = Read("again.json");
    EXPECT_EQ(TextAt(key, std::string(kButton) + "/Text"), table["game-hint"]);
    const Json hint = key["round"]["hint"];
    ASSERT_TRUE(hint.is_object()) << key["round"].dump();
    EXPECT_EQ(key["round"]["hints"], 1);
    EXPECT_EQ(again["round"]["hints"], 1);
    EXPECT_EQ(again["round"]["hint"], hint);
    // The single, the only piece that fits, on one of the board's empty cells.
    EXPECT_EQ(hint["shape"], "SHAPE_1_1");
    EXPECT_EQ(hint["place"], 1);
    EXPECT_EQ(hint["turns"], 0);
    EXPECT_EQ(hint["to"], "board");
    const int x = hint["x"], y = hint["y"];
    EXPECT_EQ(key["board"][y].get<std::string>()[x], '0');
    EXPECT_EQ(hint["cells"], Json::array({{x, y}}));
    for (int cy = 0; cy < 9; ++cy)
        for (int cx = 0; cx < 9; ++cx)
            EXPECT_EQ(key["cells"][cy][cx]["state"] == "hint", cx == x && cy == y) << cx << "," << cy;

    // Followed: it lands there, the ghost goes, nothing fits after it and the round ends.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    ASSERT_TRUE(Run(start + "hint\ndrag tray " + std::to_string(hint["slot"].get<int>()) + " to " +
                    std::to_string(x) + " " + std::to_string(y) + "\nwait 0.3\n" + Dump("placed.json") +
                    "wait 2\n" + Dump("end.json") + "screenshot " + (dir / "end.png").string() +
                    "\nkey back\n"));
    const Json placed = Read("placed.json"), end = Read("end.json");
    EXPECT_EQ(placed["board"][y].get<std::string>()[x], '1');
    EXPECT_TRUE(placed["round"]["hint"].is_null());
    EXPECT_EQ(placed["round"]["hints"], 1);
    ASSERT_TRUE(end["gameEnd"].is_object());
    const std::string counted = table["game-end-hints"].get<std::string>();
    EXPECT_EQ(end["gameEnd"]["hints"],
              counted.substr(0, counted.find("{0}")) + "1" + counted.substr(counted.find("{0}") + 3));
    EXPECT_EQ(TextAt(end, "GameEnd(Clone)/Main/TextHints"), end["gameEnd"]["hints"]);
}

TEST_P(HintGame, AKeptRoundKeepsItsHintCountOverARelaunch) {
    ASSERT_TRUE(Run(kRound + Setup("SHAPE_1_1:0 SHAPE_1_1:0 SHAPE_1_1:0") + "hint\nkey back\n"));
    std::ifstream in(dir / "data/preferences.json");
    const Json store = Json::parse(in);
    EXPECT_EQ(Json::parse(store["CubrikRound"].get<std::string>())["hints"], 1);
    ASSERT_TRUE(Run(kRound + Dump("continued.json") + "key back\n"));
    const Json continued = Read("continued.json");
    EXPECT_EQ(continued["round"]["hints"], 1);
    EXPECT_TRUE(continued["round"]["hint"].is_null());
}

TEST_P(HintGame, WithNothingThatFitsTheButtonSaysSoAndShowsNothing) {
    // Two runs of three lying flat where only an upright one fits: the props owned keep the round
    // going, but rotate mode is off.
    ASSERT_TRUE(Run(std::string(kRound) +
                    "setup 111101111 111101110 101101011 110111111 111110111 111011110 111111011 010111111 "
                    "101110101 SHAPE_3_1:90 SHAPE_3_1:90\nwait 0.3\nhint\nkey h\n" +
                    Dump("none.json") + "screenshot " + (dir / "none.png").string() + "\nkey back\n"));
    const Json none = Read("none.json");
    EXPECT_FALSE(none["round"]["over"].get<bool>());
    EXPECT_EQ(TextAt(none, std::string(kButton) + "/Text"), table["game-hint-none"]);
    EXPECT_EQ(none["round"]["hints"], 0);
    EXPECT_TRUE(none["round"]["hint"].is_null());
}

INSTANTIATE_TEST_SUITE_P(Languages, HintGame,
                         ::testing::Values(Language{"domestic", "cn.json"}, Language{"oversea", "en.json"}),
                         [](const auto& info) { return std::string(info.param.region); });

}  // namespace
