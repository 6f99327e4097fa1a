// The real game binary, headless: the menu's trophy button opens the achievement window on the
// game clock's month, the dump lists the days on screen with the levels of the archive's day
// totals, and the arrows turn to the month before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

// Every test gets its own folder, named from the process id and the test, with the player's store
// in data beneath it. A test fills the store, runs the game on a script and reads back the JSON
// dumps the script asked for.
class AchievementRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-achievement-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A returning player with the given day totals in "achievement".
    void StorePlayer(const nlohmann::ordered_json& achievement) {
        // The ordinary returning player is written first; then only "achievement" is replaced. The
        // archive is JSON kept as a string inside the store, so it is parsed, changed and written
        // back, and saved before the game starts.
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        Platform::FilePreferenceStore store(dir / "data");
        auto archive = nlohmann::ordered_json::parse(store.GetString("CubrikArchive"));
        archive["achievement"] = achievement;
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, text that is not JSON gives a discarded value instead of
        // throwing here.
        return nlohmann::json::parse(text.str(), nullptr, false);
    }
    static int LevelOf(const nlohmann::json& days, const std::string& date) {
        for (const auto& d : days)
            if (d["date"] == date) return d["level"];
        // Tells a day that is not on screen from a listed day at level 0.
        return -1;
    }

    fs::path dir;
};

TEST_F(AchievementRun, TrophyButtonOpensTheMonthWithTheArchivedDays) {
    // The clock of RunCubrik, 2026-03-07 23:50 UTC, is 8 March on a domestic player's clock.
    StorePlayer({{"2026-3-7", 3000}, {"2026-3-8", 2999}, {"2026-3-9", 400}, {"2026-2-28", 1000000}});
    const std::string d = dir.string() + "/";
    const std::string script =
        "wait 0.5\n"
        "dump " +
        d +
        "before.json\n"
        "tap Main(Clone)/BtnAchievement\n"
        "wait 1.5\n"
        "dump " +
        d +
        "open.json\n"
        "tap Achievement(Clone)/Main/TurnLeft\n"
        "wait 0.5\n"
        "dump " +
        d +
        "february.json\n"
        "tap Achievement(Clone)/Main/BtnClose\n"
        "wait 0.2\n"
        "dump " +
        d + "closed.json\n";
    const Testing::HeadlessRun run = Testing::RunCubrik(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;

    // Null before the first opening, yet after closing the entry exists with shown false.
    EXPECT_TRUE(Dump("before.json")["achievement"].is_null());

    const auto open = Dump("open.json")["achievement"];
    EXPECT_EQ(open["shown"], true);
    // Pages count months from January 2021 as 0, so March 2026 is 5 * 12 + 2 = 62.
    EXPECT_EQ(open["page"], (2026 - 2021) * 12 + 2);
    EXPECT_EQ(open["month"], "2026-3");
    EXPECT_EQ(open["listMonth"], "2026-3");
    // Fits three days to a row: 31 days need 11 rows, and February's 28 need 10.
    EXPECT_EQ(open["rows"], 11);
    EXPECT_EQ(LevelOf(open["days"], "3-7"), 6);
    EXPECT_EQ(LevelOf(open["days"], "3-8"), 5);
    EXPECT_EQ(LevelOf(open["days"], "3-9"), 0);
    // A day with no stored total is still listed, at level 0.
    EXPECT_EQ(LevelOf(open["days"], "3-12"), 0);
    EXPECT_EQ(open["days"][0]["date"], "3-7") << "the list moved to the row of the 8th";

    const auto february = Dump("february.json")["achievement"];
    EXPECT_EQ(february["month"], "2026-2");
    EXPECT_EQ(february["listMonth"], "2026-2");
    EXPECT_EQ(february["rows"], 10);
    EXPECT_EQ(LevelOf(february["days"], "2-1"), 0);
    EXPECT_EQ(LevelOf(february["days"], "2-28"), -1) << "the last row is below the view";

    EXPECT_EQ(Dump("closed.json")["achievement"]["shown"], false);
}

}  // namespace
