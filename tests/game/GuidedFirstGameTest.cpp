// The guided first game through the real game binary, headless, from a data folder with nothing
// in it, as a new player starts: the three forced steps take their drop only at the step's
// target, the skip button passes them, and the closing window opens over a normal round.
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

constexpr const char* kStart = "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
constexpr const char* kSkip =
    "tap Main Camera/TheBlockManager(Clone)/NewbGuideManager(Clone)/UI/BtnSkip\nwait 0.3\n";
constexpr const char* kGuide4Start = "tap Guide4(Clone)/Panel/BtnStart\nwait 0.5\n";

const std::vector<std::string> kEmpty(9, "000000000");

class GuidedFirstGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-guide-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    ::testing::AssertionResult Run(const std::string& script) {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, script);
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    nlohmann::json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    static bool Active(const nlohmann::json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    /// The state of a normal round just after the guide: three free pieces, an empty board, the
    /// top bar back, no skip button, the closing window open.
    static void ExpectGuideOverWithClosingWindow(const nlohmann::json& d) {
        EXPECT_TRUE(d["guide"]["finished"]) << d["guide"].dump();
        EXPECT_EQ(d["guide"]["step"], 3);
        EXPECT_TRUE(d["guide"]["window"]);
        EXPECT_FALSE(d["guide"]["skip"]);
        EXPECT_FALSE(d["guide"]["mask"]);
        EXPECT_FALSE(d["guide"]["fingers"]["force"]);
        EXPECT_EQ(d["board"].get<std::vector<std::string>>(), kEmpty);
        ASSERT_EQ(d["tray"].size(), 3u);
        for (const auto& piece : d["tray"]) EXPECT_TRUE(piece["pickable"]) << piece.dump();
        EXPECT_TRUE(Active(d, "Game(Clone)/Root/Top")) << "the top bar is shown again";
        EXPECT_TRUE(Active(d, "Main Camera/TheBlockManager(Clone)/SaveBox"));
        EXPECT_TRUE(Active(d, "Game(Clone)/Root/Btn_Rotate"));
        EXPECT_TRUE(d["archive"]["newbie"]["force_guide_finished"]);
        EXPECT_EQ(d["archive"]["newbie"]["force_guide_count"], 3);
    }

    fs::path dir;
};

struct StepCase {
    int step;
    std::vector<std::string> board;  // as the step lays it out
    const char* elsewhere;           // a drop where the piece would fit, but not the step's target
    const char* target;
};

const std::vector<StepCase> kSteps{
    {0,
     {"000000000", "000000000", "000000000", "000000000", "111101111", "000000000", "000000000", "000000000",
      "000000000"},
     "0 0",
     "4 4"},
    {1,
     {"000000000", "000000000", "000000000", "000011000", "000011000", "000000000", "000000000", "000000000",
      "000000000"},
     "0 0",
     "3 3"},
    {2,
     {"000011000", "000011000", "000011000", "000001000", "111000111", "111101111", "000011000", "000011000",
      "000011000"},
     "1 0",
     "4 3"},
};

TEST_F(GuidedFirstGame, ThreeStepsTakeTheirDropOnlyAtTheTargetThenANormalRoundBegins) {
    std::string script = kStart;
    for (const StepCase& c : kSteps) {
        const std::string n = std::to_string(c.step);
        script += Dump("step" + n + ".json");
        // The locked single cells beside the middle piece take no press at all.
        script += "drag tray 0 to " + std::string(c.target) + "\nwait 0.3\n";
        script += "drag tray 1 to " + std::string(c.elsewhere) + "\nwait 0.3\n";
        script += Dump("refused" + n + ".json");
        script += "drag tray 1 to " + std::string(c.target) + "\nwait 0.3\n";
        script += Dump("dropped" + n + ".json");
        script += "wait 4\n";
    }
    // The closing window holds the pieces until it is closed.
    script += Dump("after.json") + "drag tray 0 to 0 0\nwait 0.3\n" + kGuide4Start + Dump("closed.json");
    ASSERT_TRUE(Run(script));

    for (const StepCase& c : kSteps) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        const std::string n = std::to_string(c.step);
        const auto start = Read("step" + n + ".json");
        EXPECT_EQ(start["guide"]["step"], c.step);
        EXPECT_FALSE(start["guide"]["finished"]);
        EXPECT_TRUE(start["guide"]["mask"]);
        EXPECT_TRUE(start["guide"]["fingers"]["force"]);
        EXPECT_TRUE(start["guide"]["skip"]);
        EXPECT_FALSE(start["guide"]["window"]);
        EXPECT_TRUE(start["guide"]["hints"]["force_or_setting"].is_string());
        EXPECT_EQ(start["board"].get<std::vector<std::string>>(), c.board);
        EXPECT_FALSE(Active(start, "Game(Clone)/Root/Top")) << "no top bar during the guide";
        EXPECT_FALSE(Active(start, "Main Camera/TheBlockManager(Clone)/SaveBox"));
        EXPECT_FALSE(Active(start, "Game(Clone)/Root/Btn_Rotate"));
        ASSERT_EQ(start["tray"].size(), 3u);
        EXPECT_TRUE(start["tray"][1]["pickable"]);
        EXPECT_FALSE(start["tray"][0]["pickable"]);
        EXPECT_FALSE(start["tray"][2]["pickable"]);

        const auto refused = Read("refused" + n + ".json");
        EXPECT_EQ(refused["board"], start["board"]) << "only the step's target takes the piece";
        EXPECT_EQ(refused["tray"].size(), 3u);
        // The finger went at the first press and stays away; the step's text and mask stay.
        EXPECT_FALSE(refused["guide"]["fingers"]["force"]);
        EXPECT_TRUE(refused["guide"]["mask"]);
        EXPECT_EQ(refused["guide"]["hints"]["force_or_setting"], start["guide"]["hints"]["force_or_setting"]);

        const auto dropped = Read("dropped" + n + ".json");
        EXPECT_EQ(dropped["board"].get<std::vector<std::string>>(), kEmpty) << "the step's lines all clear";
        EXPECT_EQ(dropped["roundScore"], 0);
    }
    // Each step has its own line.
    EXPECT_NE(Read("step0.json")["guide"]["hints"]["force_or_setting"],
              Read("step1.json")["guide"]["hints"]["force_or_setting"]);

    const auto after = Read("after.json");
    ExpectGuideOverWithClosingWindow(after);
    EXPECT_TRUE(Active(after, "Guide4(Clone)/Panel/BtnStart"));
    const auto closed = Read("closed.json");
    EXPECT_FALSE(closed["guide"]["window"]);
    EXPECT_EQ(closed["tray"], after["tray"]) << "no drop through the window; the round under it is kept";
    EXPECT_EQ(closed["board"], after["board"]);
}

TEST_F(GuidedFirstGame, SkipPressedThreeTimesFinishesTheGuide) {
    std::string script = kStart;
    for (int i = 0; i < 3; ++i) script += std::string(kSkip) + Dump("skip" + std::to_string(i) + ".json");
    script += "key back\nwait 0.1\n";
    ASSERT_TRUE(Run(script));
    for (int i = 0; i < 2; ++i) {
        const auto d = Read("skip" + std::to_string(i) + ".json");
        EXPECT_EQ(d["guide"]["step"], i + 1);
        EXPECT_EQ(d["archive"]["newbie"]["force_guide_count"], i + 1);
        EXPECT_FALSE(d["guide"]["finished"]);
        EXPECT_FALSE(d["guide"]["window"]);
        EXPECT_TRUE(d["guide"]["fingers"]["force"]) << "the next step points again";
    }
    ExpectGuideOverWithClosingWindow(Read("skip2.json"));

    // The next launch is a returning player's: a normal round straight away.
    ASSERT_TRUE(Run(std::string(kStart) + Dump("relaunch.json")));
    const auto relaunch = Read("relaunch.json");
    EXPECT_TRUE(relaunch["guide"]["finished"]);
    EXPECT_EQ(relaunch["guide"]["step"], 3);
    EXPECT_FALSE(relaunch["guide"]["window"]);
    EXPECT_FALSE(relaunch["guide"]["skip"]);
}

}  // namespace
