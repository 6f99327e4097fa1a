// A round survives the app being killed: the real game binary, headless, is killed with SIGKILL
// right after each kind of move, and the next start's Play shows the same board, tray, score and
// offers, with the records as the last move left them. A round whose end was booked is not found
// again, and a kept round that cannot be continued is set aside for a new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kPlay = "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";
constexpr const char* kUndo = "tap Game(Clone)/Root/Btn_Revoke\nwait 0.5\n";
// The debug panel's squares-only deal, for a round that ends.
constexpr const char* kSquares =
    "wait 0.5\ntap Main(Clone)/BtnTest\nwait 0.3\ntap Test(Clone)/Main/ItemBlock/Toggle\n"
    "tap Test(Clone)/Main/BtnClose\nwait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";

class RoundSurvivesAKill : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Fresh()); }

    /// A returning player's data folder with nothing else in it: no round kept from before.
    bool Fresh() {
        std::filesystem::remove_all(dir / "data");
        return Testing::StoreReturningPlayer(dir / "data");
    }

    std::string Dump(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    Json Read(const std::string& name) const {
        return Json::parse(Testing::TempFolder::ReadFile(dir / name), nullptr, false);
    }

    /// Runs script, then kills the game with SIGKILL as soon as its dump "killed.json" is
    /// written; the dump shows the round as it stood at the kill.
    Json RunAndKill(const std::string& script) {
        std::filesystem::remove(dir / "killed.json");
        Testing::GameProcess game(dir.Path(), "killed", script + Dump("killed.json") + "wait 3600\n");
        Json dump = game.WaitForJson(dir / "killed.json");
        EXPECT_FALSE(dump.is_null()) << game.Errors();
        game.Kill();
        return dump;
    }
    /// The next start: Play, then the dump "resumed.json" and whatever more the test asks.
    Json Restart(const std::string& more = "") {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir.Path(), kPlay + Dump("resumed.json") + more);
        EXPECT_EQ(run.status, 0) << run.errors;
        return Read("resumed.json");
    }

    static bool UndoOffered(const Json& dump) {
        for (const auto& object : dump["objects"])
            if (object["path"] == "Game(Clone)/Root/Btn_Revoke") return true;
        return false;
    }
    static void ExpectSameRound(const Json& before, const Json& after) {
        EXPECT_EQ(after["board"], before["board"]);
        EXPECT_EQ(after["tray"], before["tray"]) << "shapes, turns, places and modes of the pieces";
        EXPECT_EQ(after["roundScore"], before["roundScore"]);
        EXPECT_EQ(after["round"], before["round"]) << "over, and whether the revival is still offered";
        EXPECT_EQ(after["rotateMode"], before["rotateMode"]);
        EXPECT_EQ(after["rotateProps"], before["rotateProps"]);
        EXPECT_EQ(UndoOffered(after), UndoOffered(before));
        EXPECT_EQ(after["archive"]["score"], before["archive"]["score"]) << "the records";
        EXPECT_EQ(after["archive"]["props"], before["archive"]["props"]);
    }

    Testing::TempFolder dir;
};

TEST_F(RoundSurvivesAKill, EachKindOfMoveComesBackAfterAKill) {
    struct Case {
        const char* name;
        std::string moves;
        bool undoOffered;
    };
    const Case cases[] = {
        {"drop", "drag tray 0 to 4 4\nwait 0.5\n", true},
        {"undo", std::string("drag tray 0 to 4 4\nwait 0.5\n") + kUndo, false},
        {"save box", "drag tray 1 to savebox\nwait 0.5\n", false},
        {"turned piece in rotate mode",
         "tap rotate\nwait 0.1\ntap piece 0\nwait 0.1\ndrag tray 0 to 4 4\nwait 0.5\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Fresh());
        const Json before = RunAndKill(kPlay + c.moves);
        ASSERT_TRUE(before.is_object());
        EXPECT_EQ(UndoOffered(before), c.undoOffered);
        const Json after = Restart();
        ASSERT_TRUE(after.is_object());
        ExpectSameRound(before, after);
    }
}

TEST_F(RoundSurvivesAKill, TheKeptUndoTakesTheDropBackWithItsScore) {
    const Json before = RunAndKill(std::string(kPlay) + "drag tray 0 to 4 4\nwait 0.5\n");
    ASSERT_GT(before["roundScore"].get<int>(), 0);
    ASSERT_EQ(before["tray"].size(), 2u);
    Restart(std::string(kUndo) + Dump("undone.json"));
    const Json undone = Read("undone.json");
    EXPECT_EQ(undone["roundScore"], 0);
    EXPECT_EQ(undone["tray"].size(), 3u);
    for (const auto& row : undone["board"]) EXPECT_EQ(row, "000000000");
    EXPECT_FALSE(UndoOffered(undone));
}

// Squares in three corners, then a fresh deal of squares of which only one more fits.
std::string SquaresToTheEnd(const Json& first, const Json& second) {
    auto cover = [](const Json& piece, int x, int y) {
        const int r = piece["rotation"];
        x += r == 90 || r == 180 ? 2 : 0;
        y += r == 180 || r == 270 ? 2 : 0;
        return "drag tray 0 to " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.3\n";
    };
    std::string drops;
    const int corners[][2] = {{1, 1}, {5, 1}, {1, 5}};
    for (int i = 0; i < 3; ++i) drops += cover(first["tray"][i], corners[i][0], corners[i][1]);
    if (second.is_object()) drops += "wait 1\n" + cover(second["tray"][0], 5, 5);
    return drops;
}

TEST_F(RoundSurvivesAKill, ARevivedRoundComesBackWithoutASecondRevivalAndABookedOneDoesNot) {
    // Learn the seeded deals first, as the round-end test does.
    ASSERT_EQ(Testing::RunCubrik(dir.Path(), kSquares + Dump("first.json")).status, 0);
    const Json first = Read("first.json");
    ASSERT_EQ(first["tray"].size(), 3u);
    ASSERT_TRUE(Fresh());
    ASSERT_EQ(Testing::RunCubrik(
                  dir.Path(), kSquares + SquaresToTheEnd(first, nullptr) + "wait 1\n" + Dump("second.json"))
                  .status,
              0);
    const Json second = Read("second.json");
    ASSERT_EQ(second["tray"].size(), 3u);
    const std::string toTheEnd = kSquares + SquaresToTheEnd(first, second);

    // Revived, then killed: the round goes on, and its one revival is spent.
    ASSERT_TRUE(Fresh());
    const Json revived = RunAndKill(toTheEnd + "wait 1.5\ntap GameEnd(Clone)/Main/BtnResurgence\nwait 1.5\n");
    ASSERT_TRUE(revived.is_object());
    ASSERT_EQ(revived["gameEnd"]["shown"], false);
    EXPECT_EQ(revived["round"]["canResurgence"], false);
    const Json after = Restart();
    ASSERT_TRUE(after.is_object());
    ExpectSameRound(revived, after);
    EXPECT_EQ(after["archive"]["score"]["score_total"], revived["roundScore"]) << "counted once, at the end";

    // Killed on the game-end screen: the round is booked and gone; Play deals a new one.
    ASSERT_TRUE(Fresh());
    const Json ended = RunAndKill(toTheEnd + "wait 1.5\n");
    ASSERT_TRUE(ended.is_object());
    ASSERT_EQ(ended["gameEnd"]["shown"], true);
    const Json fresh = Restart();
    ASSERT_TRUE(fresh.is_object());
    EXPECT_EQ(fresh["roundScore"], 0);
    EXPECT_EQ(fresh["round"]["canResurgence"], true);
    EXPECT_EQ(fresh["tray"].size(), 3u);
    for (const auto& row : fresh["board"]) EXPECT_EQ(row, "000000000");
    EXPECT_EQ(fresh["archive"]["score"], ended["archive"]["score"]) << "the ended round counted once";

    // Killed in the second before the game-end screen: the round comes back and ends again. The
    // game runs on between its dump and the kill, so a kill that came only after the screen had
    // booked the round (its key gone from the store) is tried again.
    Json pause;
    bool inThePause = false;
    for (int attempt = 0; attempt < 5 && !inThePause; ++attempt) {
        ASSERT_TRUE(Fresh());
        pause = RunAndKill(toTheEnd + "wait 0.3\n");
        inThePause = Platform::FilePreferenceStore(dir / "data").HasKey("CubrikRound");
    }
    ASSERT_TRUE(inThePause) << "no kill came within the pause";
    ASSERT_TRUE(pause.is_object());
    ASSERT_EQ(pause["round"]["over"], true);
    const Json again = Restart("wait 1.5\n" + Dump("again.json"));
    const Json shown = Read("again.json");
    ASSERT_TRUE(again.is_object());
    ASSERT_TRUE(shown.is_object());
    ASSERT_TRUE(shown["gameEnd"].is_object()) << "no game-end screen after the continued round's pause";
    EXPECT_EQ(shown["gameEnd"]["shown"], true);
    EXPECT_EQ(shown["gameEnd"]["resurgence"], true);
    EXPECT_EQ(shown["archive"]["score"]["score_total"], pause["roundScore"]);
    EXPECT_EQ(again["board"], pause["board"]);
}

TEST_F(RoundSurvivesAKill, AKeptRoundThatCannotBeContinuedIsSetAside) {
    {
        Platform::FilePreferenceStore store(dir / "data");
        store.SetString("CubrikRound", R"({"version":1,"board":["2"],"tray":[]})");
        ASSERT_TRUE(store.Save());
    }
    const Testing::HeadlessRun run = Testing::RunCubrik(
        dir.Path(), std::string(kPlay) + "drag tray 0 to 4 4\nwait 0.5\n" + Dump("new.json"),
        " --log " + (dir / "log.txt").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    const Json dump = Read("new.json");
    EXPECT_EQ(dump["tray"].size(), 2u) << "a new round was dealt and played";
    const std::string log = Testing::TempFolder::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("Round: the kept round cannot be continued (the board is not nine rows"),
              std::string::npos)
        << log;
    const Json stored = Json::parse(Testing::TempFolder::ReadFile(dir / "data/preferences.json"));
    int aside = 0;
    for (const auto& [key, value] : stored.items()) {
        if (key.rfind("CubrikRoundUnreadable-2026030", 0) != 0) continue;
        ++aside;
        EXPECT_EQ(value, R"({"version":1,"board":["2"],"tray":[]})");
    }
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(stored.contains("CubrikRound")) << "the new round is kept";
}

TEST_F(RoundSurvivesAKill, ARoundKeptBeforeTheGuideWasReplayedGivesWayToTheGuide) {
    std::filesystem::remove_all(dir / "data");
    const std::string kept = R"({"version":1,"board":["000000000","000000000","000000000","000000000",)"
                             R"("000000000","000000000","000000000","000000000","000000001"],)"
                             R"("tray":[{"shape":"SHAPE_1_1","rotation":0,"turns":0,"place":0}],"undo":null,)"
                             R"("score":10,"streak":0,"revival_used":false,"rotate_mode":false,)"
                             R"("round_date":"3-8","start_time":0,"day_total_at_start":0})";
    {
        Platform::FilePreferenceStore store(dir / "data");  // a new player: the guide runs
        store.SetString("CubrikRound", kept);
        ASSERT_TRUE(store.Save());
    }
    const Testing::HeadlessRun run =
        Testing::RunCubrik(dir.Path(), kPlay + Dump("guide.json"), " --log " + (dir / "log.txt").string());
    ASSERT_EQ(run.status, 0) << run.errors;
    const Json dump = Read("guide.json");
    EXPECT_EQ(dump["guide"]["step"], 0);
    EXPECT_EQ(dump["tray"].size(), 3u);
    EXPECT_NE(Testing::TempFolder::ReadFile(dir / "log.txt")
                  .find("Round: the kept round cannot be continued (the guided first game runs again)"),
              std::string::npos);
}

}  // namespace
