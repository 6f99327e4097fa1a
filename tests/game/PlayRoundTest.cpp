// Rounds played through the real game binary, headless, with the script's drag commands: a
// seeded first run tells which pieces the tray holds, the board model picks where they fit, and
// a second run with the same seed drops them there, holds one in the save box and undoes a drop.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;

class PlayRound : public Testing::HeadlessFixture {
protected:
    PlayRound() : HeadlessFixture("cubrik-play") {}

    /// A returning player (the guide is over), in a fresh data folder for every run.
    void FreshPlayer() {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    }

    /// Runs the script from a fresh player with seed 7; false with the errors on failure.
    ::testing::AssertionResult Run(const std::string& script) {
        FreshPlayer();
        return RunScript(script);
    }

    static void Load(BlockGame& game, const nlohmann::json& rows) {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) game.board[y][x] = rows[y].get<std::string>()[x] - '0';
    }
    static std::vector<std::string> Rows(const BlockGame& game) {
        std::vector<std::string> rows;
        for (const auto& row : game.board) {
            std::string r;
            for (int v : row) r += static_cast<char>('0' + v);
            rows.push_back(r);
        }
        return rows;
    }
    /// The first anchor, from the top (or from the bottom), where the dumped piece fits.
    static std::pair<int, int> Fit(const BlockGame& game, const nlohmann::json& piece, bool fromBottom) {
        const int shape = BlockShape::FromName(piece["shape"].get<std::string>());
        const int rotation = piece["rotation"];
        for (int i = 0; i < 81; ++i) {
            const int k = fromBottom ? 80 - i : i;
            if (game.IsFitBoardInPosition(k % 9, k / 9, shape, rotation)) return {k % 9, k / 9};
        }
        return {-1, -1};
    }
    static std::string Drag(const std::string& from, std::pair<int, int> at) {
        return "drag " + from + " to " + std::to_string(at.first) + " " + std::to_string(at.second) +
               "\nwait 0.3\n";
    }
    static std::string RevokePath(const nlohmann::json& dump) {
        for (const auto& o : dump["objects"]) {
            const std::string path = o["path"];
            if (path.size() >= 11 && path.compare(path.size() - 11, 11, "/Btn_Revoke") == 0) return path;
        }
        return {};
    }
};

TEST_F(PlayRound, ADropLandsWhereTheBoardModelSaysAndTheUndoButtonTakesItBack) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("tray.json")));
    const auto first = Read("tray.json");
    ASSERT_EQ(first["tray"].size(), 3u) << first.dump();
    BlockGame game;
    Load(game, first["board"]);
    const auto at = Fit(game, first["tray"][0], false);
    ASSERT_GE(at.first, 0);
    game.SetBoard(at.first, at.second, BlockShape::FromName(first["tray"][0]["shape"].get<std::string>()),
                  first["tray"][0]["rotation"]);
    const int points = game.CreateAndSetScore().score;

    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Drag("tray 0", at) + Dump("dropped.json")));
    const auto dropped = Read("dropped.json");
    EXPECT_EQ(dropped["board"].get<std::vector<std::string>>(), Rows(game));
    EXPECT_EQ(dropped["roundScore"], points);
    EXPECT_EQ(dropped["tray"].size(), 2u);
    const std::string revoke = RevokePath(dropped);
    ASSERT_FALSE(revoke.empty()) << "the undo button is offered";

    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Drag("tray 0", at) + "tap " + revoke +
                    "\nwait 0.3\n" + Dump("undone.json")));
    const auto undone = Read("undone.json");
    EXPECT_EQ(undone["board"], first["board"]);
    EXPECT_EQ(undone["roundScore"], 0);
    EXPECT_EQ(undone["tray"].size(), 3u);
    EXPECT_TRUE(RevokePath(undone).empty()) << "the undo button is hidden again";
}

TEST_F(PlayRound, TheSaveBoxSwapsAndTheLastFreePieceIntoItBringsThreeMore) {
    ASSERT_TRUE(Run(std::string(Testing::START_ROUND) + Dump("tray.json")));
    const auto tray = Read("tray.json")["tray"];
    ASSERT_EQ(tray.size(), 3u);
    BlockGame game;
    const auto a = Fit(game, tray[1], false);
    game.SetBoard(a.first, a.second, BlockShape::FromName(tray[1]["shape"].get<std::string>()),
                  tray[1]["rotation"]);
    const auto b = Fit(game, tray[2], true);
    ASSERT_GE(b.first, 0);

    // Slot 0 into the box, slot 1 (now first of the tray) swapped with it, then the two free
    // pieces played: the box's piece stays, three new ones arrive.
    const std::string script = std::string(Testing::START_ROUND) +
                               "drag tray 0 to savebox\nwait 0.3\ndrag tray 0 to savebox\nwait 0.3\n" +
                               Dump("swapped.json") + "drag savebox to " + std::to_string(a.first) + " " +
                               std::to_string(a.second) + "\nwait 0.3\n" + Drag("tray 1", b) +
                               "drag tray 0 to savebox\nwait 1\n" + Dump("refilled.json");
    ASSERT_TRUE(Run(script));
    const auto swapped = Read("swapped.json")["tray"];
    ASSERT_EQ(swapped.size(), 3u);
    EXPECT_EQ(swapped[2]["in_savebox"], true);
    EXPECT_EQ(swapped[2]["shape"], tray[1]["shape"]);
    EXPECT_EQ(swapped[0]["shape"], tray[0]["shape"]);  // the first piece took the second's place

    const auto refilled = Read("refilled.json")["tray"];
    ASSERT_EQ(refilled.size(), 4u) << refilled.dump();
    EXPECT_EQ(refilled[3]["in_savebox"], true);
    EXPECT_EQ(refilled[3]["shape"], tray[0]["shape"]);
}

}  // namespace
