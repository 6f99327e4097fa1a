// Dealing the tray: the crowded-board switch to the weighted draw, the slide-in and the
// starting rotations.
#include "tests/play/PlayFixture.h"

namespace {

/// Six rows of eight cells, each row missing a cell in a different column and square, so no
/// line is full; extra cells go into row 6.
std::vector<std::string> Crowded(int cells) {
    std::vector<std::string> rows(9, "000000000");
    static constexpr int gaps[] = {0, 3, 6, 1, 4, 7};
    int placed = 0;
    for (int y = 0; y < 6 && placed < cells; ++y)
        for (int x = 0; x < 9 && placed < cells; ++x)
            if (x != gaps[y]) rows[y][x] = '1', ++placed;
    for (int x = 0; x < 9 && placed < cells; ++x) rows[6][x] = '1', ++placed;
    return rows;
}

}  // namespace

struct CrowdCase {
    int cells;
    bool weighted;
};

class CrowdTest : public PlayFixture, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(CrowdTest, MoreThanSixtyPercentCoveredSwitchesToTheWeightedDraw) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1},
               Crowded(GetParam().cells));
    ASSERT_EQ(BoardCells(), static_cast<std::size_t>(GetParam().cells));
    ASSERT_GE(rules.asked.size(), 6u);
    const auto shapeRange = GetParam().weighted ? std::pair{1, 1601} : std::pair{0, 18};
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(rules.asked[i], shapeRange);
        EXPECT_EQ(rules.asked[i + 1], (std::pair{1, 401}));  // then the starting rotation
    }
}

INSTANTIATE_TEST_SUITE_P(Deals, CrowdTest,
                         ::testing::Values(CrowdCase{0, false}, CrowdCase{48, false}, CrowdCase{49, true},
                                           CrowdCase{54, true}));

TEST_F(PlayFixture, CellsClearedByTheLastDropStillCountForTheNextDeal) {
    // Row 7 and column 8 lack only (8, 7); elsewhere a third of every square stays empty.
    std::vector<std::string> rows(9, "000000000");
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if ((y == 7) != (x == 8) || (y != 7 && x != 8 && (x + 2 * y) % 3 != 0)) rows[y][x] = '1';
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, rows);
    DragToSaveBox(TrayDrag::TrayPiece(0));
    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    const std::size_t before = BoardCells();
    ASSERT_LE(before, 80u);
    rules.asked.clear();
    DragToBoard(TrayDrag::TrayPiece(0), 8, 7);
    ASSERT_EQ(manager->Round().Board()[7][8], 0);  // the drop cleared row 7 and column 8
    EXPECT_EQ(BoardCells(), before + 1);           // its cells are still on their way out
    ASSERT_GE(rules.asked.size(), 1u);
    EXPECT_EQ(rules.asked[0], (std::pair{1, 1601}));
}

struct RotationCase {
    int draw;  // 1..400
    int degrees;
};

class RotationTest : public PlayFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, StartingRotationFollowsTheQuarterWeights) {
    rules.values = {BlockShape::SHAPE_1_1, GetParam().draw};
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    EXPECT_EQ(manager->Round().At(0)->dealtRotation, GetParam().degrees);
    EXPECT_EQ(TrayDrag::TrayPiece(0)->Rotation(), GetParam().degrees);
}

INSTANTIATE_TEST_SUITE_P(Deals, RotationTest,
                         ::testing::Values(RotationCase{1, 0}, RotationCase{100, 0}, RotationCase{101, 90},
                                           RotationCase{300, 180}, RotationCase{301, 270},
                                           RotationCase{400, 270}));

TEST_F(PlayFixture, ADealtTurnedPieceLandsWhereTheTurnedCoverListSays) {
    // SHAPE_3_1 turned by 90 degrees lies along x; its first cell is the anchor.
    rules.values = {BlockShape::SHAPE_3_1, 101, BlockShape::SHAPE_1_1, 1, BlockShape::SHAPE_1_1, 1};
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    TheBlock* piece = TrayDrag::TrayPiece(0);
    ASSERT_EQ(piece->Shape(), BlockShape::SHAPE_3_1);
    ASSERT_EQ(piece->Rotation(), 90);
    DragToBoard(piece, 5, 2);
    const auto cover = BlockGame::CreateCoverPositions(5, 2, BlockShape::SHAPE_3_1, 90);
    for (std::size_t i = 0; i < cover.size(); ++i) {
        EXPECT_EQ(manager->Round().Board()[cover[i].y][cover[i].x], 1);
        const auto& cell = *piece->singleBlockScriptList[i];
        EXPECT_EQ(cell.x, cover[i].x);
        Frames(10);  // the 0.12 s slide
        const auto at = cell.gameObject().position();
        const auto want = board->blockConvertPositionList[cover[i].y][cover[i].x];
        EXPECT_NEAR(at.x, want.x, 0.02f);
        EXPECT_NEAR(at.y, want.y, 0.02f);
    }
}
