// The deal rules of the benchmark game: when a board counts as crowded, which cells a deal right
// after a drop counts, and the four-way rotation walk; and its totals for fixed seeds, which must
// not move when the rules are made faster.
#include "app/sim/BenchGame.h"

#include <gtest/gtest.h>

#include "board/BlockShape.h"
#include "tests/board/BoardText.h"

namespace {

using namespace Modules::BlockGame::Scripts;

TEST(BenchGame, CrowdedFromFortyNineCells) {
    struct Case {
        int cells;
        bool crowded;
    };
    const Case cases[] = {{0, false}, {48, false}, {49, true}, {52, true}, {81, true}};
    for (const Case& c : cases) EXPECT_EQ(BenchGame::IsCrowded(c.cells), c.crowded) << c.cells << " cells";
}

TEST(BenchGame, DealAfterADropCountsTheLinesBeingCleared) {
    // 50 cells; the upright pair at (4, 3) fills rows 3 and 4, 18 cells that are about to go.
    BlockGame game;
    // clang-format off
    game.board = BoardText::Rows({"101101101",
                                  "011011011",
                                  "110110110",
                                  "111101111",
                                  "111101111",
                                  "101101101",
                                  "011011011",
                                  "110110000",
                                  "000000000"});
    // clang-format on
    const ShapeRotation pair{BlockShape::SHAPE_2_1, 0};
    ASSERT_TRUE(game.IsFitBoardInPosition(4, 3, pair.shapeType, pair.cubeRotation));
    const int atDeal = BenchGame::CellsBeforeClearing(game, 4, 3, pair);
    EXPECT_EQ(atDeal, 52);
    EXPECT_TRUE(BenchGame::IsCrowded(atDeal));
    game.SetBoard(4, 3, pair.shapeType, pair.cubeRotation);
    EXPECT_EQ(BoardText::Count(game.board), 34);
    EXPECT_FALSE(BenchGame::IsCrowded(BoardText::Count(game.board)));
}

TEST(BenchGame, RotationWalkOverFourEqualWeights) {
    struct Case {
        int r, degrees;
    };
    const Case cases[] = {{1, 0},     {100, 0},   {101, 90},  {200, 90},
                          {201, 180}, {300, 180}, {301, 270}, {400, 270}};
    for (const Case& c : cases) EXPECT_EQ(BenchGame::CubeRotationOfDraw(c.r), c.degrees) << "r = " << c.r;
}

TEST(BenchGame, SeededRunsKeepTheirTotals) {
    // Totals of the straightforward rules (anchor lists built and read, the grid written cell by
    // cell); a faster path that changes a single draw or placement moves them.
    struct Case {
        std::uint64_t seed;
        std::int64_t games, placements, score;
    };
    const Case cases[] = {{7, 500, 8460, 380761}, {20261225, 2000, 33585, 1509656}};
    for (const Case& c : cases) {
        Platform::SeededRandom rng(c.seed);
        const BenchGame::Totals totals = BenchGame::Play(c.games, rng);
        EXPECT_EQ(totals.games, c.games) << "seed " << c.seed;
        EXPECT_EQ(totals.placements, c.placements) << "seed " << c.seed;
        EXPECT_EQ(totals.score, c.score) << "seed " << c.seed;
    }
}

}  // namespace
