// The guide's save-box hint through the real game binary: a seeded round is played (by a
// greedy player that packs the board without clearing it) until tray pieces stop fitting, and
// the hint is shown at most the archive's daily limit, then again on the next game-clock day.
// Trays are known only from dumps, so the player replays its moves with one more tray per run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using Modules::BlockGame::Scripts::BlockGame;
using Modules::BlockGame::Scripts::BlockShape;

constexpr const char* kStart = "wait 0.1\ntap Main(Clone)/BtnPlay\nwait 0.1\n";
constexpr const char* kNextDay = " --clock 2026-03-08T23:50:00Z";
// The move test runs in the frame of a drop; a new tray's once it has slid in (0.8 s).
constexpr const char* kAfterDrop = "wait 0.05\n";
constexpr const char* kAfterDeal = "wait 0.9\n";
// Fewer hints a day than the archive template allows, so a short seeded round uses them up.
constexpr int kLimit = 2;

std::string Join(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& c : chunks) all += c;
    return all;
}

struct Piece {
    int shape = 0, rotation = 0;
};

/// The board and the pieces as the game has them after a run's last move.
struct Position {
    BlockGame game;
    std::vector<Piece> tray;  // in the drag command's slot order
    std::optional<Piece> held;
};

/// How many anchors of every shape the game deals still fit: small is a broken-up board.
int Freedom(const BlockGame& game) {
    int n = 0;
    for (int shape = 0; shape < BlockShape::SHAPE_9_1; ++shape)
        for (int i = 0; i < 81; ++i) n += game.IsFitBoardInPosition(i % 9, i / 9, shape, 0) ? 1 : 0;
    return n;
}

bool Fits(const BlockGame& game, const Piece& p) {
    return game.IsFitBoard(p.shape, p.rotation);
}

/// A hint is due: the save box is empty and some piece left does not fit (a single one that
/// does not fit keeps the round going; two or more with none fitting end it).
bool HintDue(const Position& at) {
    if (at.held || at.tray.empty()) return false;
    int stuck = 0;
    for (const Piece& p : at.tray) stuck += Fits(at.game, p) ? 0 : 1;
    return stuck > 0 && (stuck < static_cast<int>(at.tray.size()) || stuck == 1);
}

class SaveBoxHint : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cubrik-savebox-hint-" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A returning player without rotate props, so a stuck piece cannot be turned to fit, allowed
    /// kLimit save-box hints a day; with shown, that many were counted on that day.
    void FreshPlayer(int shown = 0, const std::string& day = "") {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        std::ifstream in(fs::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
        auto archive = nlohmann::ordered_json::parse(in);
        archive["newbie"]["force_guide_count"] = 3;
        archive["newbie"]["force_guide_finished"] = true;
        archive["props"]["init_count"] = 0;
        archive["newbie"]["max_save_box_count_guide"] = kLimit;
        archive["newbie"]["current_save_box_count_guide"] = shown;
        archive["newbie"]["save_box_guide_lastday"] = day;
        Platform::FilePreferenceStore store(dir / "data");
        store.SetString("CubrikArchive", archive.dump());
        ASSERT_TRUE(store.Save());
    }
    ::testing::AssertionResult Run(const std::string& script, const std::string& extra = "") {
        const Testing::HeadlessRun run = Testing::RunCubrik(dir, script, extra);
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    nlohmann::json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    static Position Parse(const nlohmann::json& d) {
        Position at;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) at.game.board[y][x] = d["board"][y].get<std::string>()[x] - '0';
        for (const auto& p : d["tray"]) {
            const Piece piece{BlockShape::FromName(p["shape"].get<std::string>()), p["rotation"].get<int>()};
            if (p["in_savebox"])
                at.held = piece;
            else
                at.tray.push_back(piece);
        }
        return at;
    }

    /// Plays the tray of `at` to its end on the model and appends the drags; false when the
    /// player finds no way on.
    static bool PlayTray(Position& at, std::vector<std::string>& moves, std::vector<bool>& due) {
        while (!at.tray.empty()) {
            // The held piece goes back to the board as soon as it fits, so the box is free again.
            if (at.held && Fits(at.game, *at.held)) {
                const auto [x, y] = Best(at.game, *at.held, true);
                at.game.SetBoard(x, y, at.held->shape, at.held->rotation);
                at.held.reset();
                moves.push_back("drag savebox to " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                                kAfterDrop);
                due.push_back(HintDue(at));
                continue;
            }
            int pick = -1, bestCost = 1 << 30, bx = 0, by = 0;
            for (std::size_t k = 0; k < at.tray.size(); ++k) {
                if (!Fits(at.game, at.tray[k])) continue;
                const auto [x, y] = Best(at.game, at.tray[k], at.held.has_value());
                BlockGame after = at.game;
                after.SetBoard(x, y, at.tray[k].shape, at.tray[k].rotation);
                int cost = Freedom(after);
                // Never leave two or more pieces that fit nowhere: that ends the round.
                int stuck = 0;
                for (std::size_t j = 0; j < at.tray.size(); ++j)
                    if (j != k && !Fits(after, at.tray[j])) ++stuck;
                if (stuck >= 2 && stuck == static_cast<int>(at.tray.size()) - 1) cost += 100000;
                if (cost < bestCost) pick = static_cast<int>(k), bestCost = cost, bx = x, by = y;
            }
            if (pick < 0) {
                // Only pieces that fit nowhere are left: one goes into the empty box.
                if (at.held || at.tray.size() != 1) return false;
                at.held = at.tray.front();
                at.tray.clear();
                moves.push_back(std::string("drag tray 0 to savebox\n") + kAfterDrop);
                return true;
            }
            const Piece piece = at.tray[static_cast<std::size_t>(pick)];
            at.game.SetBoard(bx, by, piece.shape, piece.rotation);
            at.tray.erase(at.tray.begin() + pick);
            moves.push_back("drag tray " + std::to_string(pick) + " to " + std::to_string(bx) + " " +
                            std::to_string(by) + "\n" + kAfterDrop);
            due.push_back(HintDue(at));
        }
        return true;
    }
    /// The anchor that leaves the board most broken up; clearing lines only when clear is set.
    static std::pair<int, int> Best(const BlockGame& game, const Piece& p, bool clear) {
        std::pair<int, int> best{-1, -1};
        int bestCost = 1 << 30;
        for (int i = 0; i < 81; ++i) {
            const int x = i % 9, y = i / 9;
            if (!game.IsFitBoardInPosition(x, y, p.shape, p.rotation)) continue;
            BlockGame after = game;
            const auto lines = after.SetBoard(x, y, p.shape, p.rotation);
            const bool clears = !lines.eliminateListX.empty() || !lines.eliminateListY.empty() ||
                                !lines.eliminateListSudoku.empty();
            const int cost = Freedom(after) + (clears == clear ? 0 : 10000);
            if (cost < bestCost) best = {x, y}, bestCost = cost;
        }
        return best;
    }

    fs::path dir;
};

TEST_F(SaveBoxHint, AtMostTheDailyLimitThenAgainTheNextGameClockDay) {
    // Find a line of play that runs into more hints than the day allows.
    const int limit = kLimit;
    std::vector<std::string> moves;
    std::vector<bool> due;  // after each move: a hint is due
    for (int tray = 0; tray < 30 && std::count(due.begin(), due.end(), true) <= limit; ++tray) {
        FreshPlayer();
        ASSERT_TRUE(Run(std::string(kStart) + Join(moves) + Dump("search.json")));
        const nlohmann::json seen = Read("search.json");
        Position at = Parse(seen);
        ASSERT_FALSE(at.tray.empty()) << "the round went on with a new tray";
        // The new tray's own move test counts as well.
        moves.push_back(kAfterDeal);
        due.push_back(HintDue(at));
        ASSERT_TRUE(PlayTray(at, moves, due)) << "the greedy player found no way on in tray " << tray << ": "
                                              << seen["board"].dump() << " " << seen["tray"].dump();
    }
    ASSERT_GT(std::count(due.begin(), due.end(), true), limit)
        << "the seeded game never ran into enough stuck pieces";

    // Replay it with a dump after every move.
    std::string script = kStart;
    for (std::size_t i = 0; i < moves.size(); ++i)
        script += moves[i] + Dump("move" + std::to_string(i) + ".json");
    FreshPlayer();
    ASSERT_TRUE(Run(script));
    int expected = 0;
    for (std::size_t i = 0; i < due.size(); ++i) {
        const auto d = Read("move" + std::to_string(i) + ".json");
        if (due[i] && expected < limit) {
            ++expected;
            EXPECT_TRUE(d["guide"]["fingers"]["savebox"]) << "move " << i;
            EXPECT_TRUE(d["guide"]["hints"]["savebox"].is_string()) << "move " << i;
        } else if (due[i]) {
            EXPECT_FALSE(d["guide"]["fingers"]["savebox"]) << "move " << i << ": the day's hints are used up";
        }
        EXPECT_EQ(d["archive"]["newbie"]["current_save_box_count_guide"], expected) << "move " << i;
        if (expected > 0) {
            EXPECT_EQ(d["archive"]["newbie"]["save_box_guide_lastday"], "2026-3-8");
        }
    }
    ASSERT_EQ(expected, limit);

    // The next day the first stuck piece gets its hint again, the day's count starting afresh.
    const std::size_t first = static_cast<std::size_t>(std::find(due.begin(), due.end(), true) - due.begin());
    FreshPlayer(limit, "3-8");
    ASSERT_TRUE(Run(script, kNextDay));
    const auto d = Read("move" + std::to_string(first) + ".json");
    EXPECT_TRUE(d["guide"]["fingers"]["savebox"]);
    EXPECT_EQ(d["archive"]["newbie"]["current_save_box_count_guide"], 1);
    EXPECT_EQ(d["archive"]["newbie"]["save_box_guide_lastday"], "2026-3-9");
}

}  // namespace
