// The fast forms against a plain reference written straight from the rules: the cover formula
// evaluated per cell, loops over the int grid, a fresh board for the cleared-cell count. Random
// grids include cells of 2, which fill lines but do not block. The seed is printed; set
// CUBRIK_BOARD_SEED to replay one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "board/BlockGame.h"
#include "board/BlockShape.h"
#include "board/BoardBits.h"
#include "tests/board/SweepRandom.h"

namespace {

using namespace Modules::BlockGame::Scripts;

// Answers each question twice, once through BlockGame and once through the slow Ref functions, and
// demands equal results on random boards. The first test asks about placements and lines and must
// leave the board as it was. The second plays moves on a game and a reference grid side by side,
// in the order write, find lines, clear, score, so a difference in one move carries into the next.
// Lines holds complete rows, columns and squares in ascending order, which lets results be
// compared as plain vectors.
struct Lines {
    std::vector<int> y, x, k;
    bool operator==(const Lines&) const = default;
};

// Turns each offset about the anchor and rounds to the nearest cell: offset (1, 0) at 90 degrees
// lands on (x, y + 1). The anchor is added before rounding because halves go to the even neighbour
// by default, so at 30 degrees the same offset can round differently at different anchors.
std::vector<Position> RefCover(int x, int y, int shape, int rotation) {
    std::vector<Position> cover;
    const double theta = rotation * std::numbers::pi / 180.0;
    for (const Position& o : BlockShape::CreatePositions(shape)) {
        cover.push_back(
            {static_cast<int>(std::nearbyint(std::cos(theta) * o.x - std::sin(theta) * o.y + x)),
             static_cast<int>(std::nearbyint(std::cos(theta) * o.y + std::sin(theta) * o.x + y))});
    }
    return cover;
}

// A cell off the board or on a 1 refuses the placement; a 2 does not. The bounds are tested first,
// so the grid is never read outside its nine rows and columns.
bool RefFits(const BoardGrid& b, int x, int y, int shape, int rotation) {
    for (const Position& p : RefCover(x, y, shape, rotation)) {
        if (p.x < 0 || p.x > 8 || p.y < 0 || p.y > 8 || b[p.y][p.x] == 1) return false;
    }
    return true;
}

// x is the outer loop, so the anchors come out in ascending x * 9 + y. The tests compare whole
// vectors, so swapping the loops would fail them even with the same anchors found.
std::vector<Position> RefTips(const BoardGrid& b, int shape, int rotation) {
    std::vector<Position> tips;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            if (RefFits(b, x, y, shape, rotation)) tips.push_back({x, y});
        }
    }
    return tips;
}

/// Cells holding 1, bit x * 9 + y.
BoardBits::Mask RefBlockedByColumn(const BoardGrid& b) {
    BoardBits::Mask m = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            // The one is made a Mask before the shift because bit numbers run up to 80, for cell
            // (8, 8), which is past the width of an int.
            if (b[y][x] == 1) m |= BoardBits::Mask{1} << (x * 9 + y);
        }
    }
    return m;
}

/// The anchors of a mask in column form, read one bit at a time through NthBit.
std::vector<Position> AnchorsOf(BoardBits::Mask anchors) {
    std::vector<Position> positions;
    for (int k = 0; k < BoardBits::Count(anchors); ++k) {
        const int i = BoardBits::NthBit(anchors, k);
        // Undoes the column numbering: bit 23 is x = 2, y = 5. The result matches RefTips only if
        // NthBit counts upward from the lowest bit.
        positions.push_back({i / 9, i % 9});
    }
    return positions;
}

// One index i checks row i, column i and square i together. Squares are numbered left to right,
// then down: for i = 5 the cells are rows 3 to 5 and columns 6 to 8, and j = 7 reads b[5][7].
Lines RefCheck(const BoardGrid& b) {
    Lines lines;
    for (int i = 0; i < 9; ++i) {
        bool row = true, column = true, square = true;
        for (int j = 0; j < 9; ++j) {
            row = row && b[i][j] != 0;
            column = column && b[j][i] != 0;
            square = square && b[3 * (i / 3) + j / 3][3 * (i % 3) + j % 3] != 0;
        }
        if (row) lines.y.push_back(i);
        if (column) lines.x.push_back(i);
        if (square) lines.k.push_back(i);
    }
    return lines;
}

// Writes without asking whether the piece fits: cells off the board are dropped and occupied ones
// become 1. The tests use anchors that do not fit, so the game has to treat such writes the same
// way.
void RefWrite(BoardGrid& b, int x, int y, int shape, int rotation) {
    for (const Position& p : RefCover(x, y, shape, rotation)) {
        if (p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9) b[p.y][p.x] = 1;
    }
}

// Paints the given lines with v: 0 clears them, 1 fills them. The lines must all be found
// beforehand, since clearing a row first would break a column that crosses it.
void RefClear(BoardGrid& b, const Lines& lines, int v) {
    for (int y : lines.y)
        for (int x = 0; x < 9; ++x) b[y][x] = v;
    for (int x : lines.x)
        for (int y = 0; y < 9; ++y) b[y][x] = v;
    for (int k : lines.k)
        for (int j = 0; j < 9; ++j) b[3 * (k / 3) + j / 3][3 * (k % 3) + j % 3] = v;
}

// Scores one move and moves the streak on: a move without lines sets it to 0 and earns 10 points a
// cell, any other raises it by one.
int RefScore(const Lines& lines, int cells, int& streak) {
    const int count = static_cast<int>(lines.y.size() + lines.x.size() + lines.k.size());
    if (count == 0) {
        streak = 0;
        return 10 * cells;
    }
    const int previous = streak++;
    // Painting the lines on an empty grid and adding up the ones counts shared cells once: a row
    // and a column give 17 cells, not 18.
    BoardGrid fresh{};
    RefClear(fresh, lines, 1);
    int c = 0;
    for (const auto& row : fresh)
        for (int v : row) c += v;
    static const double multipliers[] = {0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.8};
    // The cast drops any fraction. A single row gives 10 * 9 * 1.1, so 99 points; a row with a
    // column gives 10 * 17 * 1.2, so 204.
    const int bonus = count <= 7   ? static_cast<int>(10 * c * multipliers[count])
                      : count == 8 ? 20 * c
                      : count == 9 ? static_cast<int>(10 * c * 2.5)
                                   : 0;
    // The factor comes from the streak before this move: 1 to 4 for streaks 0 to 3, then 5 from
    // there on. A four-cell piece completing one row after two scoring moves earns 3 * (99 + 40) =
    // 417.
    return (previous < 4 ? previous + 1 : 5) * (bonus + 10 * cells);
}

// The order y, x, k follows the fields of Lines. Nothing is sorted here, so the game's lists must
// be ascending already to equal RefCheck's.
Lines Convert(const EliminateList& e) {
    return {{e.eliminateListY.begin(), e.eliminateListY.end()},
            {e.eliminateListX.begin(), e.eliminateListX.end()},
            {e.eliminateListSudoku.begin(), e.eliminateListSudoku.end()}};
}

BoardGrid RandomBoard(Testing::SweepRandom& rng) {
    BoardGrid b{};
    // The share of 1s is drawn once per board, from 0 to 100 percent, so the sweep meets both
    // sparse and crowded boards. Roughly one cell in forty then becomes a 2, whatever it held.
    const int fill = rng.Range(0, 101);
    for (auto& row : b) {
        for (int& v : row) {
            v = rng.Range(0, 100) < fill ? 1 : 0;
            if (rng.Range(0, 40) == 0) v = 2;
        }
    }
    // Near-full lines are where clearing faults hide: fill a few rows, columns or squares.
    for (int n = rng.Range(0, 4); n > 0; --n) {
        const int kind = rng.Range(0, 3), i = rng.Range(0, 9);
        Lines one;
        (kind == 0 ? one.y : kind == 1 ? one.x : one.k).push_back(i);
        RefClear(b, one, 1);
    }
    return b;
}

// A text in the variable that does not start with a number reads as seed 0. The seed is printed on
// each call, before the test draws anything.
std::uint64_t Seed() {
    const char* text = std::getenv("CUBRIK_BOARD_SEED");
    const std::uint64_t seed = text != nullptr ? std::strtoull(text, nullptr, 10) : 20261223;
    std::printf("CUBRIK_BOARD_SEED=%llu\n", static_cast<unsigned long long>(seed));
    return seed;
}

// The first four must stay the plain quarter turns, because the played games draw from indexes 0
// to 3. After them come quarter turns outside 0 to 270, then angles that are no quarter turn.
// Draws over the whole table use the literal 8, which has to follow its length.
const int ROTATIONS[] = {0, 90, 180, 270, -90, 450, 45, 30};

TEST(BlockGameCrossCheck, QuestionsAgreeWithReference) {
    Testing::SweepRandom rng(Seed());
    for (int round = 0; round < 60; ++round) {
        BlockGame game;
        game.board = RandomBoard(rng);
        const BoardGrid before = game.board;
        ASSERT_TRUE(game.board.Blocked() == BoardBits::BlockedPlain(game.board));
        ASSERT_TRUE(game.board.Filled() == BoardBits::FilledPlain(game.board));
        ASSERT_TRUE(BoardBits::Blocked(game.board) == BoardBits::BlockedPlain(game.board));
        ASSERT_TRUE(BoardBits::Filled(game.board) == BoardBits::FilledPlain(game.board));
        const BoardBits::Cells both = BoardBits::Gather(game.board);
        ASSERT_TRUE(both.blocked == BoardBits::BlockedPlain(game.board));
        ASSERT_TRUE(both.filled == BoardBits::FilledPlain(game.board));
        ASSERT_TRUE(BoardBits::ByColumn(both.blocked) == RefBlockedByColumn(game.board));
        ASSERT_TRUE(game.BlockedByColumn() == RefBlockedByColumn(game.board));
        ASSERT_EQ(Convert(BlockGame::CheckBoardAndEliminate(game.board)), RefCheck(game.board));
        // Shapes run from 0 to 18, so -1 and 19 test the numbers just outside on either side.
        for (int shape = -1; shape <= 19; ++shape) {
            for (int rotation : ROTATIONS) {
                const std::vector<Position> tips = RefTips(game.board, shape, rotation);
                const PositionList fast = game.IsFitBoardLightTips(shape, rotation);
                ASSERT_EQ(std::vector<Position>(fast.begin(), fast.end()), tips)
                    << shape << " at " << rotation;
                ASSERT_EQ(game.IsFitBoard(shape, rotation), !tips.empty()) << shape << " at " << rotation;
                const ShapeRotation piece[] = {{shape, rotation}};
                ASSERT_EQ(game.IsAnyFitBoard(piece), !tips.empty());
                ASSERT_EQ(AnchorsOf(game.FitAnchorsByColumn(shape, rotation)), tips)
                    << shape << " at " << rotation;
            }
        }
        std::array<ShapeRotation, 5> tray;
        for (ShapeRotation& piece : tray) piece = {rng.Range(-1, 20), ROTATIONS[rng.Range(0, 8)]};
        // Bit i stands for tray piece i, so a tray where pieces 0 and 3 fit expects 9. Any bit set
        // also means that some piece fits.
        std::uint32_t expected = 0;
        for (std::size_t i = 0; i < tray.size(); ++i) {
            if (!RefTips(game.board, tray[i].shapeType, tray[i].cubeRotation).empty()) expected |= 1u << i;
        }
        ASSERT_EQ(game.IsFitBoardEach(tray), expected);
        std::array<BoardBits::Mask, 5> anchors;
        game.FitAnchorsEach(tray, anchors);
        for (std::size_t i = 0; i < tray.size(); ++i) {
            ASSERT_EQ(AnchorsOf(anchors[i]), RefTips(game.board, tray[i].shapeType, tray[i].cubeRotation));
        }
        ASSERT_EQ(game.IsAnyFitBoard(tray), expected != 0);
        for (int n = 0; n < 200; ++n) {
            // Anchors from -3 to 11 put pieces partly or wholly off the board.
            const int x = rng.Range(-3, 12), y = rng.Range(-3, 12), shape = rng.Range(-1, 20);
            const int rotation = ROTATIONS[rng.Range(0, 8)];
            ASSERT_EQ(game.IsFitBoardInPosition(x, y, shape, rotation),
                      RefFits(game.board, x, y, shape, rotation));
            // The reference writes on a copy, since TrySetBoard has to report the lines a move
            // would complete and leave the game's own board alone.
            BoardGrid trial = game.board;
            RefWrite(trial, x, y, shape, rotation);
            ASSERT_EQ(Convert(game.TrySetBoard(x, y, shape, rotation)), RefCheck(trial));
        }
        ASSERT_EQ(game.board, before);
    }
}

TEST(BlockGameCrossCheck, PlayedGamesAgreeWithReference) {
    // The offset gives this test a different random sequence from the first one under the same
    // seed.
    Testing::SweepRandom rng(Seed() + 1);
    for (int round = 0; round < 200; ++round) {
        BlockGame game;
        game.board = RandomBoard(rng);
        BoardGrid reference = game.board;
        int streak = 0;
        for (int move = 0; move < 30; ++move) {
            const int x = rng.Range(-2, 11), y = rng.Range(-2, 11), shape = rng.Range(0, 19);
            const int rotation = ROTATIONS[rng.Range(0, 4)];
            RefWrite(reference, x, y, shape, rotation);
            const Lines lines = RefCheck(reference);
            RefClear(reference, lines, 0);
            ASSERT_EQ(Convert(game.SetBoard(x, y, shape, rotation)), lines);
            ASSERT_EQ(game.board, reference);
            // RefScore also updates streak, so it has to run before continuousCount is compared
            // with it. It must run once per move, or the reference streak would drift from the
            // game's.
            const int expected =
                RefScore(lines, static_cast<int>(BlockShape::CreatePositions(shape).size()), streak);
            const MoveScore score = game.CreateAndSetScore();
            ASSERT_EQ(score.score, expected);
            ASSERT_EQ(score.continuousCount, streak);
            // The kept bit forms describe the grid the move wrote, and the anchors read from them
            // are the tips of the reference.
            ASSERT_TRUE(game.BlockedByColumn() == RefBlockedByColumn(reference));
            const int next = rng.Range(0, 19), turn = ROTATIONS[rng.Range(0, 4)];
            ASSERT_EQ(AnchorsOf(game.FitAnchorsByColumn(next, turn)), RefTips(reference, next, turn));
            // Other layers write 0s straight into the grid between moves (a test or the console
            // any digit); the kept bits follow every such write.
            if (rng.Range(0, 3) == 0) {
                const int cx = rng.Range(0, 9), cy = rng.Range(0, 9);
                // The chained assignment puts one value into both grids, keeping them equal for
                // the next move. Three times in four it is a 0, otherwise a 1 or a 2.
                game.board[cy][cx] = reference[cy][cx] = rng.Range(0, 4) == 0 ? rng.Range(1, 3) : 0;
                ASSERT_TRUE(game.board.Blocked() == BoardBits::BlockedPlain(reference));
                ASSERT_TRUE(game.board.Filled() == BoardBits::FilledPlain(reference));
                ASSERT_TRUE(game.BlockedByColumn() == RefBlockedByColumn(reference));
                ASSERT_EQ(AnchorsOf(game.FitAnchorsByColumn(next, turn)), RefTips(reference, next, turn));
            }
        }
    }
}

}  // namespace
