// Placement, full-line detection and clearing on hand-written boards.
#include "board/BlockGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BlockShape.h"
#include "board/Helper.h"
#include "tests/board/BoardText.h"

namespace Modules::BlockGame::Scripts {

// Readable failures: the three lists instead of raw bytes.
void PrintTo(const EliminateList& lists, std::ostream* os) {
    // The lists print in the order in which Lines takes them, so a full row 4 with a full square 4
    // reads [4 ][][4 ].
    for (const IndexList* list : {&lists.eliminateListY, &lists.eliminateListX, &lists.eliminateListSudoku}) {
        *os << "[";
        for (int v : *list) *os << v << " ";
        *os << "]";
    }
}

}  // namespace Modules::BlockGame::Scripts

// clang-format off: boards stay nine rows of digits, as a reader sees them.
namespace {

using namespace Modules::BlockGame::Scripts;
using BoardText::Rows;
using BoardText::Text;

IndexList List(std::initializer_list<int> values) {
    IndexList list;
    for (int v : values) list.push_back(v);
    return list;
}

// Expected result in the member order of EliminateList: full rows by y, full columns by x, then
// full 3 × 3 squares. Squares count left to right, then down, so the square of cell (x, y) is y /
// 3 * 3 + x / 3 in whole numbers: (4, 4) lies in square 4 and (8, 0) in square 2.
EliminateList Lines(std::initializer_list<int> y, std::initializer_list<int> x,
                    std::initializer_list<int> k) {
    return {List(y), List(x), List(k)};
}

TEST(BlockGame, EveryShapeFitsAnEmptyBoardInEveryRotation) {
    // A default-constructed game starts with an empty board, which this test relies on.
    const BlockGame game;
    for (int s = 0; s < BlockShape::SHAPE_COUNT; ++s) {
        for (int rotation : {0, 90, 180, 270}) {
            EXPECT_TRUE(game.IsFitBoard(s, rotation)) << BlockShape::Name(s) << " at " << rotation;
        }
    }
    // The 3 x 3 square reaches two cells right and down, so its anchors stop at 6.
    const PositionList tips = game.IsFitBoardLightTips(BlockShape::SHAPE_9_1, 0);
    // Seven anchors across times seven down give 49. The size is asserted first because a wrong
    // count would make the position checks below meaningless.
    ASSERT_EQ(tips.size(), 49u);
    for (std::size_t i = 0; i < tips.size(); ++i) {
        // The anchors come with x outermost: entry 8 is (8 / 7, 8 % 7) = (1, 1), and entry 7 is
        // (1, 0), not (0, 1).
        EXPECT_EQ(tips[i], (Position{static_cast<int>(i) / 7, static_cast<int>(i) % 7})) << i;
    }
}

TEST(BlockGame, FitAtOneAnchor) {
    BlockGame game;
    // Filled except for a 3 × 3 hole at x and y 3 to 5, whose centre (4, 4) holds a 2. The string
    // index is y and the character index is x.
    game.board = Rows({"111111111", "111111111", "111111111", "111000111", "111020111", "111000111",
                       "111111111", "111111111", "111111111"});
    struct Case {
        int x, y, shape, rotation;
        bool fits;
        const char* why;
    };
    // The square turned by 90 degrees at (5, 3) covers x 3 to 5 and y 3 to 5, the same hole as the
    // unturned one at (3, 3). Unturned at (4, 3) it needs x = 6, which is filled.
    const Case cases[] = {
        {3, 3, BlockShape::SHAPE_9_1, 0, true, "a 2 does not block"},
        {5, 3, BlockShape::SHAPE_9_1, 90, true, "turned square grows to the left"},
        {4, 3, BlockShape::SHAPE_9_1, 0, false, "right column on filled cells"},
        {3, 2, BlockShape::SHAPE_1_1, 0, false, "a 1 blocks"},
        {-1, 4, BlockShape::SHAPE_2_1, 270, false, "anchor left of the board"},
        {4, 9, BlockShape::SHAPE_1_1, 0, false, "anchor below the board"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game.IsFitBoardInPosition(c.x, c.y, c.shape, c.rotation), c.fits) << c.why;
    }
    const PositionList tips = game.IsFitBoardLightTips(BlockShape::SHAPE_9_1, 0);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], (Position{3, 3}));
    // The straight five needs five free cells in a column and the hole has three.
    EXPECT_FALSE(game.IsFitBoard(BlockShape::SHAPE_5_1, 0));
    // The plus turned by 180 degrees fits with its anchor at the bottom middle of the hole, (4,
    // 5): it then covers (5, 4), (4, 4), (3, 4) and (4, 3) as well.
    EXPECT_TRUE(game.IsFitBoard(BlockShape::SHAPE_5_3, 180));
}

TEST(BlockGame, OffBoardPiecesNeverFitEvenOverEmptyCells) {
    const BlockGame game;
    // Every cell that lands on the board is empty; one cell pokes out past an edge.
    struct Case {
        int x, y, shape, rotation;
        const char* why;
    };
    // The straight five is pushed out over each of the four edges by turning it: from (0, 5)
    // unturned it covers y 5 to 9, one past the last row. The two pairs show that a single step
    // over the edge is enough, diagonal or upright.
    const Case cases[] = {
        {0, 5, BlockShape::SHAPE_5_1, 0, "reaches y = 9"},
        {3, 0, BlockShape::SHAPE_5_1, 90, "reaches x = -1"},
        {0, 3, BlockShape::SHAPE_5_1, 180, "reaches y = -1"},
        {5, 0, BlockShape::SHAPE_5_1, 270, "reaches x = 9"},
        {8, 0, BlockShape::SHAPE_2_2, 0, "diagonal pair reaches x = 9"},
        {0, 0, BlockShape::SHAPE_2_1, 180, "upright pair reaches y = -1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(game.IsFitBoardInPosition(c.x, c.y, c.shape, c.rotation)) << c.why;
    }
}

TEST(BlockGame, LightTipsGoColumnByColumn) {
    BlockGame game;
    // Five single holes, placed so that the two scan orders differ: going row by row (5, 1) would
    // come first, going column by column (0, 8) does, although it lies in the last row.
    game.board = Rows({"111111111", "111110111", "111111111", "110111111", "111111111", "111111111",
                       "111111111", "110111110", "011111111"});
    const PositionList tips = game.IsFitBoardLightTips(BlockShape::SHAPE_1_1, 0);
    const std::vector<Position> expected = {{0, 8}, {2, 3}, {2, 7}, {5, 1}, {8, 7}};
    EXPECT_EQ(std::vector<Position>(tips.begin(), tips.end()), expected);
}

// One move: the board before it, the anchor, shape and rotation, the lines it must fill and the
// board left once they are emptied.
struct Placement {
    const char* name;
    std::array<std::string_view, 9> before;
    int x, y, shape, rotation;
    EliminateList lines;
    std::array<std::string_view, 9> after;
};

// Emptied cells are counted once even where lines cross: row 4 with column 4 is 9 + 9 - 1 = 17
// cells, row 4 with square 4 is 9 + 9 - 3 = 15. In the off-board case the turned pair covers (0,
// 0) and (0, -1), and the first cell alone completes row 0. In the case with 2s, column 0 stays
// because its last cell is empty, and only its top cell goes with row 0.
const Placement PLACEMENTS[] = {
    {"row 4 and column 4 empty 17 cells",
     {"000010000", "000010000", "000010000", "000010000", "111101111", "000010000", "000010000", "000010000",
      "000010000"},
     4,
     4,
     BlockShape::SHAPE_1_1,
     0,
     Lines({4}, {4}, {}),
     {"000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000000"}},
    {"square 4 and row 4 share three cells, emptied once",
     {"100000000", "000000000", "000000000", "000111000", "111101111", "000111000", "000000000", "000000000",
      "000000001"},
     4,
     4,
     BlockShape::SHAPE_1_1,
     0,
     Lines({4}, {}, {4}),
     {"100000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000001"}},
    {"cells off the board are skipped",
     {"011111111", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000000"},
     0,
     0,
     BlockShape::SHAPE_2_1,
     180,
     Lines({0}, {}, {}),
     {"000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000000"}},
    {"any non-zero cell fills a line",
     {"222222220", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
      "000000000"},
     8,
     0,
     BlockShape::SHAPE_1_1,
     0,
     Lines({0}, {}, {}),
     {"000000000", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
      "000000000"}},
    {"nothing full",
     {"111111110", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000000"},
     0,
     1,
     BlockShape::SHAPE_4_2,
     0,
     Lines({}, {}, {}),
     {"111111110", "110000000", "110000000", "000000000", "000000000", "000000000", "000000000", "000000000",
      "000000000"}},
};

TEST(BlockGame, SetBoardClearsWhatWasFull) {
    for (const Placement& p : PLACEMENTS) {
        BlockGame game;
        game.board = Rows(p.before);
        // The trial must run before the real move, on the same board: it has to predict the same
        // lines and leave the board as it was. After SetBoard the board has changed and the two
        // answers could no longer be compared.
        EXPECT_EQ(game.TrySetBoard(p.x, p.y, p.shape, p.rotation), p.lines) << p.name;
        EXPECT_EQ(Text(game.board), Text(Rows(p.before))) << p.name;
        EXPECT_EQ(game.SetBoard(p.x, p.y, p.shape, p.rotation), p.lines) << p.name;
        EXPECT_EQ(Text(game.board), Text(Rows(p.after))) << p.name;
        EXPECT_EQ(game.LatestEliminateList(), p.lines) << p.name;
        // The count is that of the shape's cells, not of those that landed: the pair with one cell
        // off the board still counts 2.
        EXPECT_EQ(game.LatestBlockCount(), static_cast<int>(BlockShape::CreatePositions(p.shape).size()));
    }
}

TEST(BlockGame, TrySetBoardOnAnOverlapStillAnswersAndChangesNothing) {
    BlockGame game;
    // Row 4 lacks only (3, 4), so the pair's first cell completes it while its second falls on a
    // filled one.
    game.board = Rows({"000000000", "000000000", "000000000", "000000000", "111011111", "000000000",
                       "000000000", "000000000", "000000000"});
    const BoardGrid before = game.board;
    // The pair covers (3,4) and the filled (4,4).
    ASSERT_FALSE(game.IsFitBoardInPosition(3, 4, BlockShape::SHAPE_2_1, 270));
    // The trial does not refuse a piece that does not fit, so a caller has to ask
    // IsFitBoardInPosition first.
    EXPECT_EQ(game.TrySetBoard(3, 4, BlockShape::SHAPE_2_1, 270), Lines({4}, {}, {}));
    EXPECT_EQ(game.board, before);
    // No SetBoard has run on this game, and a trial must not leave a result behind, so there is no
    // latest list at all.
    EXPECT_FALSE(game.LatestEliminateList().has_value());
}

TEST(BlockGame, CheckBoardAndEliminateAlwaysAnswersThreeLists) {
    BoardGrid full;
    for (auto& row : full) row.fill(1);
    struct Case {
        const char* name;
        BoardGrid board;
        EliminateList lines;
    };
    // A list with no full line is empty but still present. In the last case column 8 is full
    // through all nine rows, while the squares 2 and 6 fill just three cells of any row they
    // touch, so no row is reported.
    const Case cases[] = {
        {"empty", Helper::CreateBoard(), Lines({}, {}, {})},
        {"full", full,
         Lines({0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"squares 2 and 6, column 8",
         Rows({"000000111", "000000111", "000000111", "000000001", "000000001", "000000001", "111000001",
               "111000001", "111000001"}),
         Lines({}, {8}, {2, 6})},
    };
    for (const Case& c : cases) {
        // Despite its name the function only reports: the copy proves that the full lines are
        // still on the board afterwards.
        const BoardGrid copy = c.board;
        EXPECT_EQ(BlockGame::CheckBoardAndEliminate(c.board), c.lines) << c.name;
        EXPECT_EQ(c.board, copy) << c.name;
    }
}

TEST(BlockGame, SetBoardByEliminateListWritesEveryListedCell) {
    BoardGrid board = Helper::CreateBoard();
    // The last argument is the value to write. Row 0 and column 8 share the cell (8, 0), which is
    // simply written twice, so 9 + 8 + 9 = 26 cells end up as 1.
    Helper::SetBoardByEliminateList(board, Lines({0}, {8}, {4}), 1);
    EXPECT_EQ(Text(board), Text(Rows({"111111111", "000000001", "000000001", "000111001", "000111001",
                                      "000111001", "000000001", "000000001", "000000001"})));
}

TEST(BlockGame, PrintBoardWritesTitleThenRows) {
    // Static, so that the writer can reach it without capturing anything; the clear below keeps a
    // repeated run in the same process from seeing old entries.
    static std::vector<std::string> entries;
    entries.clear();
    Helper::SetLogWriter([](std::string_view entry) { entries.emplace_back(entry); });
    BlockGame game;
    // The first index of the grid is y and the second x, so this is the right end of the top row
    // and the next line the left end of the bottom row.
    game.board[0][8] = 1;
    game.board[8][0] = 1;
    Helper::PrintBoard(game.board);
    // The writer is shared by the whole program, so it is taken out before the test ends.
    Helper::SetLogWriter(nullptr);
    Helper::PrintBoard(game.board);  // no writer: dropped

    const std::string empty = "0 0 0 0 0 0 0 0 0 \n";
    // The title is one entry and all nine rows together are the other, opened by a line break.
    // Every cell is followed by a space, the last of a row too.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "------------board------------");
    EXPECT_EQ(entries[1], "\n0 0 0 0 0 0 0 0 1 \n" + empty + empty + empty + empty + empty + empty + empty +
                              "1 0 0 0 0 0 0 0 0 \n");
}

}  // namespace
// clang-format on
