// The level bar in the real game binary, headless: a returning player's stored day total is
// arranged in the data folder, then a seeded first drop pushes it over a level line or through
// the middle of a level, or is undone. The dump's "progress" member and the active objects tell
// what the player would see.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// 10:00 UTC falls on 8 March at both game-clock offsets (+8 and -8 hours).
constexpr const char* kClock = " --clock 2026-03-08T10:00:00Z";
// Has to be the day kClock falls on, because Store stamps both day records with it.
constexpr const char* kToday = "3-8";
constexpr const char* kStart = "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
// Every test makes this same drop, so the points FirstDropPoints measures also hold for the later
// runs.
constexpr const char* kDrop = "drag tray 0 to 4 4\n";

// Each test calls Store, then Run, then Read. Store alone creates the data folder, so it comes
// before any Run, and Run leaves its dumps beside that folder.
class LevelBarRound : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("cubrik-bar-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A returning player whose stored day stands at these records.
    void Store(std::int64_t dayTotal, std::int64_t dayBest, std::int64_t highest) {
        // Only the data folder is replaced, so nothing a previous run saved leaks into the next
        // one, while dumps already written stay readable.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
        Platform::FilePreferenceStore store(dir / "data");
        // The returning player's archive is the base and just three score entries are overwritten,
        // which keeps the finished guide and the rest as they were.
        Json archive = Json::parse(store.GetString("CubrikArchive"));
        archive["score"]["score_highest"] = highest;
        archive["score"]["score_day_highest"] = {{"date", kToday}, {"value", dayBest}};
        archive["score"]["score_day_total"] = {{"date", kToday}, {"value", dayTotal}};
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    ::testing::AssertionResult Run(const std::string& script) {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, script, kClock);
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    Json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return Json::parse(in);
    }
    // A path missing from the dump counts as not shown, so a misspelt path also gives false.
    static bool Shows(const Json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    /// The points of the seeded first drop (no line cleared: ten per cell).
    int FirstDropPoints() {
        Store(0, 0, 0);
        EXPECT_TRUE(Run(std::string(kStart) + kDrop + "wait 0.2\n" + Dump("points.json")));
        return Read("points.json")["roundScore"].get<int>();
    }

    fs::path dir;
};

TEST_F(LevelBarRound, DropOntoALevelLineOpensTheLevelUpHalfASecondLater) {
    const int points = FirstDropPoints();
    ASSERT_GT(points, 0);
    // The drop lands exactly on the line at 500: with 40 points the day starts at 460 and ends at
    // 500, which already counts as reaching it.
    Store(500 - points, 0, 0);
    // The dumps fall about 0.2 and 0.8 seconds after the drop, on either side of the half second;
    // the close tap and its waits carry the last one past the first second.
    ASSERT_TRUE(Run(std::string(kStart) + kDrop + "wait 0.2\n" + Dump("soon.json") + "wait 0.6\n" +
                    Dump("open.json") + "wait 0.5\ntap LevelUp(Clone)/Main/BtnClose\nwait 0.1\n" +
                    Dump("closed.json")));
    const Json soon = Read("soon.json")["progress"];
    EXPECT_EQ(soon["level_up"], false);
    const Json open = Read("open.json");
    EXPECT_EQ(open["progress"]["level_up"], true);
    EXPECT_FALSE(Shows(open, "Game(Clone)/Root/Btn_Revoke")) << "a completed level cannot be undone";
    // The bar's tween ends on the line a second after the drop.
    const Json closed = Read("closed.json")["progress"];
    EXPECT_EQ(closed["level_up"], false);
    EXPECT_EQ(closed["trophy1"], 1);
    EXPECT_EQ(closed["trophy2"], 2);
    EXPECT_FLOAT_EQ(closed["fill"].get<float>(), 0.0f);
}

TEST_F(LevelBarRound, TreasureOpensThroughTheMiddleOfLevelSixButNotFromIt) {
    const int points = FirstDropPoints();
    ASSERT_GE(points, 20);
    // The middle lies at 3500. With 40 points the first case goes from 3480 to 3520 and passes it;
    // the second starts on it and ends at 3540, which opens nothing.
    const struct {
        std::int64_t from;
        bool treasure;
    } cases[] = {{3500 - points / 2, true}, {3500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Store(c.from, 0, 0);
        ASSERT_TRUE(Run(std::string(kStart) + kDrop + "wait 1.2\n" + Dump("after.json")));
        const Json after = Read("after.json");
        EXPECT_EQ(after["progress"]["treasure"], c.treasure);
        EXPECT_EQ(after["progress"]["level_up"], false);
        EXPECT_EQ(after["progress"]["trophy2"], 7);
        EXPECT_EQ(after["archive"]["props"]["init_count"], c.treasure ? 4 : 3)
            << "one rotate prop per treasure";
    }
}

TEST_F(LevelBarRound, UndoLowersTheBarAndOpensNothing) {
    const int points = FirstDropPoints();
    Store(600, 0, 0);
    ASSERT_TRUE(Run(std::string(kStart) + kDrop + "wait 1.2\n" + Dump("dropped.json") +
                    "tap Game(Clone)/Root/Btn_Revoke\nwait 1.2\n" + Dump("undone.json")));
    const Json dropped = Read("dropped.json");
    // The bar shows the share of the current level: 600 is 100 past the line at 500, in a level
    // 500 long. A drop of 40 gives 140 / 500 = 0.28, and the undo returns it to 0.2.
    EXPECT_FLOAT_EQ(dropped["progress"]["fill"].get<float>(), (100.0f + points) / 500);
    EXPECT_EQ(dropped["progress"]["day_best"], points);
    const Json undone = Read("undone.json");
    EXPECT_EQ(undone["roundScore"], 0);
    EXPECT_FLOAT_EQ(undone["progress"]["fill"].get<float>(), 100.0f / 500);
    EXPECT_EQ(undone["progress"]["trophy1"], 1);
    EXPECT_EQ(undone["progress"]["level_up"], false);
    EXPECT_EQ(undone["progress"]["treasure"], false);
}

TEST_F(LevelBarRound, CelebrationOnlyOnADayWithAnEarlierBest) {
    const int points = FirstDropPoints();
    // With 40 points, a day best of 20 is beaten in the last two cases. A highest of 1000 stands,
    // giving BestRecord; a highest of 20 falls too, giving NewRecord. A day best of 0 shows
    // neither, even when the highest of 5 is beaten.
    const struct {
        std::int64_t dayBest, highest;
        const char* shown;  // nullptr: no celebration
    } cases[] = {{0, 0, nullptr},
                 {0, 5, nullptr},
                 {points / 2, 1000, "BestRecord"},
                 {points / 2, points / 2, "NewRecord"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dayBest) + " " + std::to_string(c.highest));
        Store(0, c.dayBest, c.highest);
        ASSERT_TRUE(Run(std::string(kStart) + kDrop + "wait 0.3\n" + Dump("after.json")));
        const Json after = Read("after.json");
        // Holds in all cases, as each stored day best is below the drop's points.
        EXPECT_EQ(after["progress"]["day_best"], points);
        // Both names are checked each time, so the wrong celebration fails as well as a missing
        // one.
        for (const char* name : {"BestRecord", "NewRecord"})
            EXPECT_EQ(Shows(after, std::string("Game(Clone)/Root/Top/") + name),
                      c.shown != nullptr && std::string(c.shown) == name)
                << name;
    }
}

}  // namespace
