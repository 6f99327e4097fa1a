// The planner's plans are real plays: every move fits on the board the moves before it leave,
// the pieces are the ones given, each played once, the box keeps at most one, and replaying the
// moves through the board model (and through a round's intents) gives the board the plan
// claims. Seeded sweeps over random boards and trays with every combination of the box and
// turns, then small boards that have one way through.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "board/Helper.h"
#include "round/RoundState.h"
#include "solver/Planner.h"
#include "solver/RoundSituation.h"
#include "tests/board/BoardText.h"
#include "tests/board/SweepRandom.h"

namespace {

using namespace Modules::BlockGame::Scripts;
using BoardText::Rows;
using Solver::Plan;
using Solver::Planner;
using Solver::Situation;

std::uint64_t Seed() {
    const char* text = std::getenv("CUBRIK_SOLVER_SEED");
    const std::uint64_t seed = text != nullptr ? std::strtoull(text, nullptr, 10) : 20270104;
    std::printf("CUBRIK_SOLVER_SEED=%llu\n", static_cast<unsigned long long>(seed));
    return seed;
}

/// A board with about `percent` % of its cells filled.
BoardGrid RandomBoard(Testing::SweepRandom& rng, int percent) {
    BoardGrid grid{};
    for (auto& row : grid) {
        for (int& cell : row) cell = rng.Range(0, 100) < percent ? 1 : 0;
    }
    return grid;
}

/// Replays the plan on `grid` and checks it against the situation; answers the reason it is not
/// a real play, or an empty text.
std::string Replay(const Situation& situation, const BoardGrid& grid, const Plan& plan) {
    BlockGame game;
    game.board = grid;
    std::array<bool, 4> played{};
    for (const Solver::Move& move : plan.moves) {
        const bool fromBox = move.piece == Plan::SAVE_BOX_PIECE;
        if (fromBox ? !situation.saveBox
                    : move.piece < 0 || move.piece >= static_cast<int>(situation.tray.size()))
            return "move of a piece that is not there: " + std::to_string(move.piece);
        if (played[move.piece]) return "piece played twice: " + std::to_string(move.piece);
        played[move.piece] = true;
        const ShapeRotation given = fromBox ? *situation.saveBox : situation.tray[move.piece];
        if (move.placed.shapeType != given.shapeType) return "another shape played";
        if (!situation.turnsAllowed && move.placed.cubeRotation != given.cubeRotation)
            return "turned without turns";
        if (!game.IsFitBoardInPosition(move.x, move.y, move.placed.shapeType, move.placed.cubeRotation))
            return "move does not fit at " + std::to_string(move.x) + "," + std::to_string(move.y);
        game.SetBoard(move.x, move.y, move.placed.shapeType, move.placed.cubeRotation);
    }
    if (!(game.board.Blocked() == plan.blocked) || !(game.board.Filled() == plan.filled))
        return "the moves leave another board than the plan claims";
    if (!plan.complete) return "";
    int left = 0;
    for (std::size_t i = 0; i < situation.tray.size(); ++i) left += played[i] ? 0 : 1;
    if (situation.saveBox && situation.saveBoxAllowed) left += played[Plan::SAVE_BOX_PIECE] ? 0 : 1;
    if (left > (situation.saveBoxAllowed ? 1 : 0)) return "a complete plan leaves pieces unplayed";
    if ((left == 1) != (plan.kept >= 0)) return "the kept piece does not match the unplayed one";
    if (plan.kept >= 0 && played[plan.kept]) return "the kept piece was played";
    return "";
}

TEST(Planner, PlansAreRealPlaysOnRandomBoards) {
    Testing::SweepRandom rng(Seed());
    Planner planner;
    int complete = 0, incomplete = 0;
    for (int round = 0; round < 240; ++round) {
        const BoardGrid grid = RandomBoard(rng, rng.Range(0, 70));
        Situation situation;
        KeptGrid kept(grid);
        situation.blocked = kept.Blocked();
        situation.filled = kept.Filled();
        const int pieces = rng.Range(1, 4);
        for (int i = 0; i < pieces; ++i) situation.tray.push_back({rng.Range(0, 19), 90 * rng.Range(0, 4)});
        situation.saveBoxAllowed = (round & 1) != 0;
        situation.turnsAllowed = (round & 2) != 0;
        if ((round & 4) != 0) situation.saveBox = ShapeRotation{rng.Range(0, 18), 90 * rng.Range(0, 4)};
        const Plan plan = planner.Best(situation);
        ASSERT_EQ(Replay(situation, grid, plan), "") << "round " << round << "\n" << BoardText::Text(grid);
        (plan.complete ? complete : incomplete) += 1;
    }
    // The sweep must see both kinds of outcome to mean anything.
    EXPECT_GT(complete, 50);
    EXPECT_GT(incomplete, 5);
}

/// The best value any order and placement of every tray piece can leave (at any quarter turn
/// with `turns`, each turned placement costing its price), found by trying them all on the board
/// model; nullopt when no way through places them all.
std::optional<double> ExhaustiveBest(const BlockGame& game, const std::vector<ShapeRotation>& left,
                                     bool turns, const Solver::BoardValue& value) {
    if (left.empty()) return value.Of(game.board.Blocked(), game.board.Filled());
    std::optional<double> best;
    for (std::size_t i = 0; i < left.size(); ++i) {
        std::vector<ShapeRotation> rest = left;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (int turn = 0; turn < (turns ? 4 : 1); ++turn) {
            const int rotation = (left[i].cubeRotation + 90 * turn) % 360;
            const double cost = turn == 0 ? 0.0 : Planner::TURN_COST;
            for (int at = 0; at < 81; ++at) {
                if (!game.IsFitBoardInPosition(at % 9, at / 9, left[i].shapeType, rotation)) continue;
                BlockGame next = game;
                next.SetBoard(at % 9, at / 9, left[i].shapeType, rotation);
                const std::optional<double> v = ExhaustiveBest(next, rest, turns, value);
                if (v && (!best || *v - cost > *best)) best = *v - cost;
            }
        }
    }
    return best;
}

// A beam wide enough never to drop a board must find what trying everything finds: the same
// best value, and a way through exactly when one exists. Crowded boards keep the full search
// short and make equal boards by different ways common; with turns those ways cost differently,
// and the level's table must keep the cheaper.
TEST(Planner, AWideBeamFindsTheExhaustiveBest) {
    Testing::SweepRandom rng(Seed() + 3);
    Planner planner(Solver::Weights{}, Solver::SearchWidth{1 << 15, 1 << 15});
    int complete = 0, incomplete = 0;
    for (int round = 0; round < 60; ++round) {
        const bool turns = (round & 1) != 0;
        BlockGame game;
        game.board = RandomBoard(rng, rng.Range(turns ? 55 : 45, 72));
        Situation situation;
        situation.blocked = game.board.Blocked();
        situation.filled = game.board.Filled();
        situation.turnsAllowed = turns;
        std::vector<ShapeRotation> tray;
        const int pieces = turns ? 2 : rng.Range(2, 4);
        for (int i = 0; i < pieces; ++i) tray.push_back({rng.Range(0, 18), 90 * rng.Range(0, 4)});
        for (const ShapeRotation& piece : tray) situation.tray.push_back(piece);
        const std::optional<double> best = ExhaustiveBest(game, tray, turns, planner.value());
        const Plan plan = planner.Best(situation);
        ASSERT_EQ(plan.complete, best.has_value()) << "round " << round << "\n"
                                                   << BoardText::Text(game.board);
        if (best) {
            EXPECT_DOUBLE_EQ(plan.value, *best) << "round " << round;
        }
        (plan.complete ? complete : incomplete) += 1;
    }
    EXPECT_GT(complete, 15);
    EXPECT_GT(incomplete, 3);
}

// The dead-forms chance skips the fit questions of forms that lie inside a form that fits; it
// must still count exactly the dealt (shape, turn) pairs that fit nowhere, in each draw.
TEST(BoardValue, DeadChanceCountsEveryDealtFormThatFitsNowhere) {
    Testing::SweepRandom rng(Seed() + 5);
    const Solver::BoardValue value;
    constexpr int DEALT = BlockShape::SHAPE_COUNT - 1;
    const double weightSum = Helper::ArraySum(BlockShape::SHAPE_WEIGHTS);
    for (int round = 0; round < 400; ++round) {
        KeptGrid grid(RandomBoard(rng, rng.Range(20, 90)));
        const bool crowded = BoardBits::Count(grid.Filled()) >= 49;
        double dead = 0;
        for (int shape = 0; shape < DEALT; ++shape) {
            for (int r = 0; r < 4; ++r) {
                bool fits = false;
                BlockGame game;
                game.board = grid;
                for (int at = 0; at < 81 && !fits; ++at)
                    fits = game.IsFitBoardInPosition(at % 9, at / 9, shape, 90 * r);
                if (!fits)
                    dead += crowded ? BlockShape::SHAPE_WEIGHTS[shape] / weightSum / 4 : 1.0 / (DEALT * 4);
            }
        }
        EXPECT_NEAR(value.DeadChance(grid.Blocked(), grid.Filled()), dead, 1e-12) << "round " << round;
    }
}

struct Case {
    const char* name;
    std::array<std::string_view, 9> board;
    std::array<ShapeRotation, 3> tray;
    int trayCount;
    bool saveBox, turns;
    bool complete;
    int moves;
    int kept;
};

TEST(Planner, FindsTheOneWayThrough) {
    // ISOLATED: every empty cell shut in on all sides and corners, so only the single cell fits.
    constexpr std::array<std::string_view, 9> ISOLATED = {"011110111", "111011110", "101111011",
                                                          "111101111", "110111101", "011110111",
                                                          "111011110", "101111011", "111101111"};
    const Case cases[] = {
        // The straight five fits nowhere until a single cell completes a line and clears it.
        {"clearing first makes room",
         {"111111110", "111101111", "110101111", "111100111", "111100100", "100010010", "111111011",
          "101101111", "011111111"},
         {{{0, 0}, {13, 0}}},
         2,
         false,
         false,
         true,
         2,
         -1},
        {"nothing fits", ISOLATED, {{{7, 0}, {1, 0}}}, 2, false, false, false, 0, -1},
        // One pair of empty cells side by side: the upright pair fits only when turned.
        {"a turn is the way",
         {"001110111", "111011110", "101111011", "111101111", "110111101", "011110111", "111011110",
          "101111011", "111101111"},
         {{{1, 0}}},
         1,
         false,
         true,
         true,
         1,
         -1},
        {"no turn, no way",
         {"001110111", "111011110", "101111011", "111101111", "110111101", "011110111", "111011110",
          "101111011", "111101111"},
         {{{1, 0}}},
         1,
         false,
         false,
         false,
         0,
         -1},
        // The box takes the five and the single cell is played.
        {"the box keeps what cannot be played", ISOLATED, {{{13, 0}, {0, 0}}}, 2, true, false, true, 1, 0},
    };
    Planner planner;
    for (const Case& c : cases) {
        const BoardGrid grid = Rows(c.board);
        Situation situation;
        KeptGrid kept(grid);
        situation.blocked = kept.Blocked();
        situation.filled = kept.Filled();
        for (int i = 0; i < c.trayCount; ++i) situation.tray.push_back(c.tray[i]);
        situation.saveBoxAllowed = c.saveBox;
        situation.turnsAllowed = c.turns;
        const Plan plan = planner.Best(situation);
        EXPECT_EQ(Replay(situation, grid, plan), "") << c.name;
        EXPECT_EQ(plan.complete, c.complete) << c.name;
        EXPECT_EQ(static_cast<int>(plan.moves.size()), c.moves) << c.name;
        EXPECT_EQ(plan.kept, c.kept) << c.name;
    }
}

}  // namespace

namespace {

using Modules::Round::Scripts::RoundState;
using Modules::Round::Scripts::TrayPiece;

// A round's question and the plan played back as the round's own intents: every placement is
// accepted, the kept piece goes into the box last, and the round's board is the plan's.
TEST(Planner, PlansARoundItsIntentsAccept) {
    Testing::SweepRandom rng(Seed() + 7);
    for (int round = 0; round < 60; ++round) {
        RoundState state(std::nullopt);
        RoundState::Pieces pieces;
        for (int k = 0; k < 3; ++k) pieces.push_back({rng.Range(0, 18), 90 * rng.Range(0, 4), 0, k});
        ASSERT_TRUE(state.SetUp(RandomBoard(rng, rng.Range(0, 55)), pieces, 0));
        if ((round & 1) != 0) {
            ASSERT_TRUE(state.StoreInBox(rng.Range(0, 3)));
        }
        const Solver::RoundSituation question = Solver::SituationOf(state, false);
        Planner planner;
        const Plan plan = planner.Best(question.situation);
        for (const Solver::Move& move : plan.moves) {
            ASSERT_TRUE(state.Place(question.PlaceOf(move.piece), move.x, move.y, 0)) << "round " << round;
        }
        if (plan.kept >= 0 && plan.kept != Plan::SAVE_BOX_PIECE) {
            ASSERT_TRUE(state.StoreInBox(question.PlaceOf(plan.kept))) << "round " << round;
        }
        EXPECT_TRUE(state.Game().board.Blocked() == plan.blocked) << "round " << round;
        if (plan.complete) {
            for (const TrayPiece& left : state.Tray())
                EXPECT_EQ(left.place, Modules::Round::Scripts::SAVE_BOX) << "round " << round;
        }
    }
}

}  // namespace
