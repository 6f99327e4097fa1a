// Move scoring: the clear bonus with its double-precision products, the streak, and a scripted
// game of prepared boards that walks through every kind of move.
#include <gtest/gtest.h>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "tests/board/BoardText.h"

// clang-format off: boards stay nine rows of digits, as a reader sees them.
namespace {

using namespace Modules::BlockGame::Scripts;
using BoardText::Rows;

// Checks the scoring from its parts up to whole games: first the bonus and the streak factor as
// plain tables, then a scripted game, then scoring the same move twice. In the script each move
// replaces the board, SetBoard places the piece and clears lines, and CreateAndSetScore turns that
// result into points. The streak lives in the game and outlasts the board swaps, so the expected
// points depend on the order of MOVES.
TEST(BlockGameScore, ClearBonusByLinesAndCells) {
    struct Case {
        int lines, cells, bonus;
    };
    // The bonus is 10 * cells * multiplier, cut down to an integer, with shared cells counted
    // once. Two crossing lines hold 9 + 9 - 1 = 17 cells, and 170 * 1.2 = 204. Beyond nine lines
    // the bonus is 0.
    const Case cases[] = {
        {1, 9, 99},
        {2, 17, 204},
        {3, 21, 273},
        // 10 * C * 1.4 lands just below the integer for these four.
        {4, 33, 461},
        {4, 34, 475},
        {4, 35, 489},
        {4, 36, 503},
        {4, 37, 518},
        {5, 45, 675},
        {6, 45, 720},
        {7, 50, 900},  // seven lines use 1.8
        {8, 45, 900},
        {9, 45, 1125},
        {10, 81, 0},
        {15, 81, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockGame::ClearBonus(c.lines, c.cells), c.bonus)
            << c.lines << " lines, " << c.cells << " cells";
    }
}

// The argument is the streak before the current clear, so a first clear passes 0 and gets factor
// 1.
TEST(BlockGameScore, StreakFactorCapsAtFive) {
    const int expected[] = {1, 2, 3, 4, 5, 5, 5};
    for (int previous = 0; previous < 7; ++previous)
        EXPECT_EQ(BlockGame::StreakFactor(previous), expected[previous]);
}

// The expected score lists the lines cleared, the points, and the streak after the move, in that
// order.
struct Move {
    const char* name;
    std::array<std::string_view, 9> board;
    int x, y, shape, rotation;
    MoveScore score;
};

constexpr std::array<std::string_view, 9> EMPTY = {"000000000", "000000000", "000000000",
                                                   "000000000", "000000000", "000000000",
                                                   "000000000", "000000000", "000000000"};
// Only x = 0 is open in the top row. One cell completes it for 99 + 10 = 109 points before the
// streak factor.
constexpr std::array<std::string_view, 9> ONE_ROW = {"011111111", "000000000", "000000000",
                                                     "000000000", "000000000", "000000000",
                                                     "000000000", "000000000", "000000000"};
// Three cells are open at the left of the top row, so a straight piece of three earns 99 + 30 =
// 129.
constexpr std::array<std::string_view, 9> THREE_SHORT = {"000111111", "000000000", "000000000",
                                                         "000000000", "000000000", "000000000",
                                                         "000000000", "000000000", "000000000"};
// Column 4 is open at y = 3 and y = 4, and row 4 only where they cross. Two cells complete both
// lines: (204 + 20) * 2 = 448 as the second clear.
constexpr std::array<std::string_view, 9> ROW_AND_COLUMN = {"000010000", "000010000", "000010000",
                                                            "000000000", "111101111", "000010000",
                                                            "000010000", "000010000", "000010000"};
// The centre cell alone is open, and it belongs to row 4, column 4 and the middle square. Together
// they hold 9 + 6 + 6 = 21 cells, so the move is worth 273 + 10 = 283 before the factor.
constexpr std::array<std::string_view, 9> ROW_COLUMN_SQUARE = {"000010000", "000010000", "000010000",
                                                               "000111000", "111101111", "000111000",
                                                               "000010000", "000010000", "000010000"};
// The open cells of the top left square form an L of five. As the fifth clear running it earns 5 *
// (99 + 50) = 745.
constexpr std::array<std::string_view, 9> SQUARE = {"011000000", "011000000", "000000000",
                                                    "000000000", "000000000", "000000000",
                                                    "000000000", "000000000", "000000000"};
// Filling the middle square completes all nine rows, columns and squares at once. With no bonus,
// only the nine placed cells count: 2 * 90 = 180.
constexpr std::array<std::string_view, 9> ALL_BUT_CENTRE = {"111111111", "111111111", "111111111",
                                                            "111000111", "111000111", "111000111",
                                                            "111111111", "111111111", "111111111"};

// One game, move after move; the streak carries from each row to the next.
const Move MOVES[] = {
    {"4 cells, nothing cleared", EMPTY, 0, 0, BlockShape::SHAPE_4_2, 0, {0, 40, 0}},
    {"3 cells clear a row", THREE_SHORT, 0, 0, BlockShape::SHAPE_3_1, 270, {1, 129, 1}},
    {"2 cells clear a row and a column", ROW_AND_COLUMN, 4, 3, BlockShape::SHAPE_2_1, 0, {2, 448, 2}},
    {"third clear in a row", ONE_ROW, 0, 0, BlockShape::SHAPE_1_1, 0, {1, 3 * 109, 3}},
    {"fourth clear in a row", ONE_ROW, 0, 0, BlockShape::SHAPE_1_1, 0, {1, 4 * 109, 4}},
    {"5 cells clear a square, fifth in a row", SQUARE, 0, 0, BlockShape::SHAPE_5_2, 0, {1, 745, 5}},
    {"sixth in a row stays at five", ROW_COLUMN_SQUARE, 4, 4, BlockShape::SHAPE_1_1, 0, {3, 5 * 283, 6}},
    {"nothing cleared resets the streak", EMPTY, 4, 4, BlockShape::SHAPE_5_3, 0, {0, 50, 0}},
    {"1 cell clears row, column and their square",
     ROW_COLUMN_SQUARE,
     4,
     4,
     BlockShape::SHAPE_1_1,
     0,
     {3, 283, 1}},
    {"a full board, 27 lines, earns no bonus",
     ALL_BUT_CENTRE,
     3,
     3,
     BlockShape::SHAPE_9_1,
     0,
     {27, 2 * 90, 2}},
};

TEST(BlockGameScore, ScriptedGame) {
    BlockGame game;
    EXPECT_EQ(game.CreateAndSetScore(), (MoveScore{0, 0, 0})) << "no move yet scores nothing";
    for (const Move& move : MOVES) {
        game.board = Rows(move.board);
        // Guards the table itself: a board or anchor that does not take the piece ends the test
        // here, since every later streak would be off as well.
        ASSERT_TRUE(game.IsFitBoardInPosition(move.x, move.y, move.shape, move.rotation)) << move.name;
        game.SetBoard(move.x, move.y, move.shape, move.rotation);
        const MoveScore score = game.CreateAndSetScore();
        EXPECT_EQ(score.combo, move.score.combo) << move.name;
        EXPECT_EQ(score.score, move.score.score) << move.name;
        EXPECT_EQ(score.continuousCount, move.score.continuousCount) << move.name;
        EXPECT_EQ(game.ContinuousCount(), move.score.continuousCount) << move.name;
    }
    EXPECT_EQ(BoardText::Count(game.board), 0) << "the full board is emptied";
}

// Each call scores the last move again and moves the streak on if that move cleared lines. Without
// clears the result stays 30; with one row it goes from 109 to 2 * 109 = 218, and the streak from
// 1 to 2.
TEST(BlockGameScore, ScoringAgainRepeatsOnlyAMoveWithoutClears) {
    BlockGame game;
    game.SetBoard(0, 0, BlockShape::SHAPE_3_1, 0);
    EXPECT_EQ(game.CreateAndSetScore(), (MoveScore{0, 30, 0}));
    EXPECT_EQ(game.CreateAndSetScore(), (MoveScore{0, 30, 0}));

    game.board = Rows(ONE_ROW);
    game.SetBoard(0, 0, BlockShape::SHAPE_1_1, 0);
    EXPECT_EQ(game.CreateAndSetScore(), (MoveScore{1, 109, 1}));
    EXPECT_EQ(game.CreateAndSetScore(), (MoveScore{1, 218, 2}));
}

}  // namespace
// clang-format on
