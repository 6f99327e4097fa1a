// Dropping pieces from the tray: clearing lines with their effects and fall-down, pieces that
// do not fit going home, the save box and the undo of the last drop.
#include <algorithm>

#include "play/EliminateEffect.h"
#include "play/SingleBoardBlock.h"
#include "tests/play/PlayFixture.h"

namespace {

// Strings are indexed [y][x], so row 4 and column 4 each lack only their shared cell (4, 4). A
// one-cell piece dropped there completes both lines at once: 8 + 8 + 1 = 17 cells. The middle
// square stays incomplete, which keeps a square clear out of the result.
const std::vector<std::string> kCross = {
    "000010000", "000010000", "000010000", "000010000", "111101111",
    "000010000", "000010000", "000010000", "000010000",
};
const std::vector<std::string> kEmpty(9, "000000000");

// Counts the manager's children tagged "Block". A destroyed piece can still be in the child list,
// so it is filtered out here rather than trusting childCount().
int PieceObjects(const TheBlockManager& manager) {
    int n = 0;
    for (std::size_t i = 0; i < manager.gameObject().childCount(); ++i) {
        const auto& child = manager.gameObject().GetChild(i);
        n += child.CompareTag("Block") && !child.isDestroyed() ? 1 : 0;
    }
    return n;
}

// Compares with the piece's own defaultPosition in x and y; z is left out, so a piece drawn at
// another depth still counts as home.
bool AtHome(const TheBlock& piece) {
    const auto p = piece.gameObject().position();
    return std::abs(p.x - piece.defaultPosition.x) < 1e-4f && std::abs(p.y - piece.defaultPosition.y) < 1e-4f;
}

}  // namespace

using DropTest = PlayFixture;

// The score is worked out by a separate BlockGame given the same board and the same drop, so the
// test follows the scoring rules instead of repeating a number. The checks then go in time order:
// the round's state right after the release, the flashes after the slide, and the falling cells at
// the end.
TEST_F(DropTest, ClearingARowAndAColumnScoresFlashesAndDropsTheCellsAway) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, kCross);
    BlockGame expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) expected.board[y][x] = kCross[y][x] - '0';
    expected.SetBoard(4, 4, BlockShape::SHAPE_1_1, 0);
    const int expectedScore = expected.CreateAndSetScore().score;

    DragToBoard(TrayDrag::TrayPiece(0), 4, 4);

    // The round's board is already empty here, while BoardCells() below still finds 17 cells in
    // the scene. Rules are settled at once and the visuals catch up over the following frames.
    EXPECT_EQ(Rows(), kEmpty);
    EXPECT_EQ(std::vector<int>(manager->eliminateList.eliminateListY.begin(),
                               manager->eliminateList.eliminateListY.end()),
              std::vector<int>{4});
    EXPECT_EQ(std::vector<int>(manager->eliminateList.eliminateListX.begin(),
                               manager->eliminateList.eliminateListX.end()),
              std::vector<int>{4});
    EXPECT_TRUE(manager->eliminateList.eliminateListSudoku.empty());
    EXPECT_EQ(Score(), expectedScore);
    // Ten points per cell would give 170, so the clear has to earn more than that. This also keeps
    // the comparison above from passing on two zero scores.
    EXPECT_GT(expectedScore, 17 * 10);
    // A drop that clears lines leaves nothing to undo, unlike the plain drop in
    // UndoRestoresBoardTrayAndScore.
    EXPECT_EQ(manager->RevokablePiece(), nullptr);
    EXPECT_FALSE(screen.revokeShown);
    EXPECT_EQ(BoardCells(), 17u);  // the cleared cells wait for the 0.12 s slide
    // The middle term is the number of cleared cells: 27 frames here, 25 in the fifteen-cell test
    // below. A board with more cleared cells needs a longer wait.
    Frames(8 + 17 + 2);
    // One row flash and one turned column flash.
    ASSERT_NE(EliminateEffect::instance, nullptr);
    EXPECT_EQ(EliminateEffect::instance->Pool(1).size(), 1u);
    EXPECT_EQ(EliminateEffect::instance->Pool(5).size(), 1u);
    EXPECT_EQ(BoardCells(), 0u);
    EXPECT_EQ(manager->fitSingleBlockList.size(), 2u + 3u);  // the two tray pieces' cells
    EXPECT_EQ(PieceObjects(*manager), 2);                    // emptied pieces are gone

    // Long enough for the cells to fall and their effects to finish. Each pooled effect must be
    // inactive again by then.
    Frames(240);
    std::size_t booms = 0, caught = 0;
    for (const auto& [key, pool] : manager->blockBoomList)
        for (const auto* boom : pool) {
            ++booms;
            caught += boom->activeSelf() ? 0 : 1;
        }
    // Without this, an empty pool would satisfy the next check as 0 == 0.
    EXPECT_GE(booms, 1u);
    EXPECT_EQ(caught, booms);
    EXPECT_GE(manager->fallBlockCountAdd, 1);
}

// The dropped cell lies in both the row and the square, and so do (1, 0) and (2, 0). Those three
// shared cells are where a flash could be doubled.
TEST_F(DropTest, ClearingASquareAndARowTogetherFlashesEveryClearedCellOnce) {
    // A cell at the top left completes row 0 and the top-left square: 9 + 9 - 3 cells.
    const std::vector<std::string> rows = {
        "011111111", "111000000", "111000000", "000000000", "000000000",
        "000000000", "000000000", "000000000", "000000000",
    };
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, rows);
    // Positions are read from the board's squares before the drop. The condition takes nine cells
    // from row 0 and three each from rows 1 and 2, which makes 15 without counting the shared ones
    // twice.
    std::vector<Platform::Vector3> cleared;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            if (y == 0 || x < 3)
                cleared.push_back(board->singleBoardBlockScriptsList[y][x]->gameObject().position());
    ASSERT_EQ(cleared.size(), 15u);

    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    EXPECT_EQ(Rows(), kEmpty);
    EXPECT_EQ(manager->eliminateList.eliminateListSudoku.size(), 1u);
    EXPECT_EQ(manager->eliminateList.eliminateListY.size(), 1u);
    Frames(8 + 15 + 2);
    ASSERT_NE(EliminateEffect::instance, nullptr);
    EXPECT_EQ(EliminateEffect::instance->lastKind(), "EliminateEffectSudokuLine");
    const auto& flashes = EliminateEffect::instance->Pool(3);
    ASSERT_EQ(flashes.size(), cleared.size()) << "one flash per cleared cell, the shared ones once";
    // The pool size alone would also fit one cell flashing twice and another not at all. Exactly
    // one flash at each of the 15 positions rules that out.
    for (const Platform::Vector3& cell : cleared)
        EXPECT_EQ(std::count_if(flashes.begin(), flashes.end(),
                                [&](const Platform::GameObject* fx) {
                                    const auto at = fx->position();
                                    return std::abs(at.x - cell.x) < 1e-4f && std::abs(at.y - cell.y) < 1e-4f;
                                }),
                  1)
            << cell.x << " " << cell.y;
    EXPECT_TRUE(EliminateEffect::instance->Pool(1).empty()) << "no separate line flash";
    EXPECT_TRUE(EliminateEffect::instance->Pool(2).empty()) << "no separate square flash";
    EXPECT_EQ(BoardCells(), 0u);
}

// The anchor x, y is the piece's first cell, and SHAPE_3_1 extends along y. At (4, 2) it covers
// rows 2 to 4 and meets the filled cell with its last one; at (0, 7) it would need rows 7 to 9,
// and row 9 does not exist.
struct MissCase {
    const char* name;
    int shape;
    int x, y;
};

class MissTest : public PlayFixture, public ::testing::WithParamInterface<MissCase> {};

// A refused drop must leave no trace: board, score, undo offer, scale and the cells' own
// coordinates are all checked, since any of them may have changed during the drag.
TEST_P(MissTest, APieceThatDoesNotFitGoesHomeUnchanged) {
    const std::vector<std::string> rows = {
        "000000000", "000000000", "000000000", "000000000", "000010000",
        "000000000", "000000000", "000000000", "000000000",
    };
    StartRound({GetParam().shape, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, rows);
    TheBlock* piece = TrayDrag::TrayPiece(0);
    ASSERT_NE(piece, nullptr);
    const auto home = piece->gameObject().position();
    DragToBoard(piece, GetParam().x, GetParam().y);

    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(AtHome(*piece));
    EXPECT_NEAR(piece->gameObject().position().x, home.x, 1e-4f);
    EXPECT_FALSE(piece->IsFitBoard);
    EXPECT_TRUE(piece->Pickable());
    EXPECT_EQ(piece->gameObject().localScale().x, piece->theBlockDefaultScale.x);
    // Exactly one entry: the piece has neither left the tray list nor been added a second time on
    // its way home.
    EXPECT_EQ(std::count(manager->theBlocksScriptList.begin(), manager->theBlocksScriptList.end(), piece), 1);
    for (const SingleBlock* cell : piece->singleBlockScriptList) {
        EXPECT_EQ(cell->x, SingleBlock::OFF_BOARD);
        EXPECT_FALSE(cell->isFit);
    }
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(manager->RevokablePiece(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drops, MissTest,
                         ::testing::Values(MissCase{"OntoAFilledCell", BlockShape::SHAPE_1_1, 4, 4},
                                           MissCase{"OverlappingAFilledCell", BlockShape::SHAPE_3_1, 4, 2},
                                           MissCase{"HangingOffTheBoard", BlockShape::SHAPE_3_1, 0, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DropTest, ReleasingOverTheSaveBoxHoldsThePieceAndSwapsWithTheHeldOne) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    TheBlock* first = TrayDrag::TrayPiece(0);
    TheBlock* second = TrayDrag::TrayPiece(1);
    // Taken before any drag, because this is the place the first piece must move to once the
    // second takes over the box.
    const auto secondHome = second->gameObject().position();
    DragToSaveBox(first);
    SaveBoxManager& box = *manager->saveBoxManager;
    EXPECT_EQ(box.HeldPiece(), first);
    EXPECT_NEAR(first->gameObject().position().x, box.SaveBoxPosition().x, 1e-4f);
    EXPECT_EQ(manager->theBlocksScriptList.size(), 3u);  // a held piece stays in the tray list

    DragToSaveBox(second);
    EXPECT_EQ(box.HeldPiece(), second);
    EXPECT_NEAR(first->gameObject().position().x, secondHome.x, 1e-4f);
    EXPECT_NEAR(first->gameObject().position().y, secondHome.y, 1e-4f);
    EXPECT_EQ(TrayDrag::TrayPiece(0), first);  // scripts find it in the slot it stands in now
    EXPECT_EQ(Rows(), kEmpty);
    EXPECT_EQ(manager->theBlocksScriptList.size(), 3u);
}

// The held piece stays in theBlocksScriptList, so the list does not become empty here. The new
// deal depends on no free piece being left: one held plus three dealt gives 4.
TEST_F(DropTest, TheLastFreePieceIntoTheEmptySaveBoxDealsThreeMore) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1});
    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    // Index 0 again: TrayPiece counts the free pieces, so the next one moves up once a piece is
    // played.
    DragToBoard(TrayDrag::TrayPiece(0), 8, 8);
    // Makes sure an undo is on offer, so that its absence after the deal means it was withdrawn.
    ASSERT_NE(manager->RevokablePiece(), nullptr);
    TheBlock* last = TrayDrag::TrayPiece(0);
    // Queued before the drag because the deal happens within the release itself; the list already
    // has four entries right after it.
    for (int s : {BlockShape::SHAPE_3_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_3_1}) rules.QueuePiece(s);
    DragToSaveBox(last);

    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), last);
    EXPECT_EQ(manager->theBlocksScriptList.size(), 4u);
    EXPECT_EQ(manager->RevokablePiece(), nullptr);
    EXPECT_FALSE(screen.revokeShown);
    Frames(60);
    EXPECT_TRUE(manager->blockIsMoveFinish);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(TrayDrag::TrayPiece(k), nullptr);
        EXPECT_EQ(TrayDrag::TrayPiece(k)->Shape(), BlockShape::SHAPE_3_1);
    }
}

// The column of three cells scores 30. The piece leaves the tray list on the drop, but the object
// has to stay alive: the undo brings back the same pointer, which is then dragged again.
TEST_F(DropTest, UndoRestoresBoardTrayAndScore) {
    StartRound({BlockShape::SHAPE_3_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    TheBlock* piece = TrayDrag::TrayPiece(0);
    const auto home = piece->gameObject().position();
    DragToBoard(piece, 2, 2);
    EXPECT_EQ(
        manager->Round().Board()[2][2] + manager->Round().Board()[3][2] + manager->Round().Board()[4][2], 3);
    EXPECT_EQ(Score(), 30);
    EXPECT_EQ(manager->RevokablePiece(), piece);
    EXPECT_TRUE(screen.revokeShown);
    EXPECT_EQ(manager->theBlocksScriptList.size(), 2u);

    manager->OnClickRevoke();
    EXPECT_EQ(Rows(), kEmpty);
    EXPECT_EQ(Score(), 0);
    EXPECT_FALSE(screen.revokeShown);
    EXPECT_EQ(manager->RevokablePiece(), nullptr);
    EXPECT_EQ(manager->theBlocksScriptList.size(), 3u);
    EXPECT_NEAR(piece->gameObject().position().x, home.x, 1e-4f);
    EXPECT_TRUE(piece->Pickable());
    EXPECT_FALSE(piece->IsFitBoard);
    for (const SingleBlock* cell : piece->singleBlockScriptList) EXPECT_FALSE(cell->isFit);
    EXPECT_EQ(BoardCells(), 0u);

    DragToBoard(piece, 5, 5);  // it can be played again
    EXPECT_EQ(
        manager->Round().Board()[5][5] + manager->Round().Board()[6][5] + manager->Round().Board()[7][5], 3);
    // 30 and not 60: the undone drop left no points behind.
    EXPECT_EQ(Score(), 30);
}

// The undo returns a piece to where it was picked up, here the save box and not its first tray
// slot.
TEST_F(DropTest, UndoOfTheHeldPiecesDropPutsItBackIntoTheSaveBox) {
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    TheBlock* piece = TrayDrag::TrayPiece(0);
    DragToSaveBox(piece);
    DragToBoard(TrayDrag::SaveBoxPiece(), 3, 3);
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), nullptr);
    EXPECT_EQ(manager->RevokablePiece(), piece);
    manager->OnClickRevoke();
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), piece);
    EXPECT_TRUE(manager->InSaveBox(piece->gameObject().position()));
    EXPECT_EQ(Rows(), kEmpty);
}

// Undoing the first piece's drop would put it back into the box, as the test above shows, but the
// second piece is there now. The offer therefore has to end when the box is filled again.
TEST_F(DropTest, FillingTheBoxAgainWithdrawsTheUndoOfItsFormerPiece) {
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    TheBlock* first = TrayDrag::TrayPiece(0);
    DragToSaveBox(first);
    DragToBoard(TrayDrag::SaveBoxPiece(), 3, 3);
    ASSERT_EQ(manager->RevokablePiece(), first);
    TheBlock* second = TrayDrag::TrayPiece(0);
    DragToSaveBox(second);
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), second);
    EXPECT_EQ(manager->RevokablePiece(), nullptr);
    EXPECT_FALSE(screen.revokeShown);
    // Called directly, past the hidden button, so OnClickRevoke itself must cope with having no
    // piece. The first piece's two cells, (3, 3) and (3, 4), stay on the board.
    manager->OnClickRevoke();  // nothing offered: nothing changes
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), second);
    EXPECT_EQ(manager->Round().Board()[3][3] + manager->Round().Board()[4][3], 2);
}

TEST_F(DropTest, AWindowOpeningDuringADragSendsThePieceHome) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    TheBlock* piece = TrayDrag::TrayPiece(0);
    // The path is split before its last step, the release, so that the window can open while the
    // piece is still held over a free square.
    auto steps = TrayDrag::ToBoard(*piece, 4, 4);
    const PointerStep release = steps.back();
    steps.pop_back();
    Play(steps);
    EXPECT_TRUE(piece->Held());
    screen.window = true;
    Play({release});
    EXPECT_TRUE(AtHome(*piece));
    EXPECT_TRUE(piece->Pickable());
    EXPECT_EQ(piece->gameObject().localScale().x, piece->theBlockDefaultScale.x);
    EXPECT_EQ(Rows(), kEmpty);
    screen.window = false;
    // The same drop works once the window is closed, so it was the window and not the square that
    // sent the piece home.
    DragToBoard(piece, 4, 4);
    EXPECT_EQ(manager->Round().Board()[4][4], 1);
}

// After row 4 clears, column 0 keeps seven cells, in rows 0 to 3 and 6 to 8. The two-cell piece
// held at (0, 4) fills the gap, so the preview should hold 7 + 2 = 9 cells. The cleared cell of
// (0, 4) is still in the scene at first and must not be taken for one of them.
TEST_F(DropTest, CellsStillFallingAreNeverPartOfTheNextPiecesPreview) {
    const std::vector<std::string> rows = {
        "100000000", "100000000", "100000000", "100000000", "111101111",
        "000000000", "100000000", "100000000", "100000000",
    };
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_1_1}, rows);
    DragToBoard(TrayDrag::TrayPiece(0), 4, 4);  // clears row 4; column 0 then lacks (0, 4) and (0, 5)
    TheBlock* next = TrayDrag::TrayPiece(0);
    ASSERT_EQ(next->Shape(), BlockShape::SHAPE_2_1);
    const auto path = TrayDrag::ToBoard(*next, 0, 4);
    const PointerStep release = path.back();
    // Straight there, before the cleared cells have started to fall, and held while they go.
    const PointerStep hold{PointerStep::Phase::MOVE, release.world};
    // Only the press is kept from the ready-made path; its intermediate moves would use up the
    // frames in which the cleared cells are still in place.
    Play({path.front(), hold, hold, hold});
    // Checked on every step of the hold, since a wrong cell could slip in at any moment while the
    // row falls away.
    for (int frame = 0; frame < 40; ++frame) {
        for (const SingleBlock* cell : next->canEliminateBlockList) EXPECT_FALSE(cell->falling);
        EXPECT_EQ(next->canEliminateBlockList.size(), 7u + 2u);
        Play({hold});
    }
    Play({release});
    EXPECT_EQ(Rows(), std::vector<std::string>(9, "000000000"));
    Frames(30);
    EXPECT_EQ(BoardCells(), 0u);
}

// Home must be the slot the piece was heading for, not the point where the pointer caught it in
// mid-slide.
TEST_F(DropTest, APieceCaughtWhileSlidingInGoesHomeToItsSlot) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    DragToBoard(TrayDrag::TrayPiece(0), 2, 0);
    for (int s : {BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}) rules.QueuePiece(s);
    DragToBoard(TrayDrag::TrayPiece(0), 4, 0);  // the last piece: a new tray slides in
    Frames(24);                                 // on the screen, half-way
    TheBlock* sliding = manager->theBlocksScriptList.front();
    // The slot is computed from PATH_X through the parent's transform, because the piece's own
    // position is still on the way there.
    const float slotX = sliding->gameObject().parent()->TransformPoint({TheBlockManager::PATH_X[0], 0, 0}).x;
    // Guards the timing: if the slide were nearly over after 24 frames, going home would prove
    // nothing.
    ASSERT_LT(sliding->gameObject().position().x, slotX - 4.0f);
    const Platform::Vector2 at = sliding->gameObject().position().xy();
    Play({{PointerStep::Phase::PRESS, at},
          {PointerStep::Phase::MOVE, {0.0f, -9.5f}},
          {PointerStep::Phase::RELEASE, {0.0f, -9.5f}}});
    EXPECT_NEAR(sliding->gameObject().position().x, slotX, 1e-3f);
    EXPECT_TRUE(sliding->Pickable());
}

// The left piece starts at index 2 and ends at index 0, so TrayPiece has to go by where a piece
// stands now and not by where it was dealt.
TEST_F(DropTest, APieceSwappedOutOfTheBoxIsFoundInTheSlotItTook) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    TheBlock* left = TrayDrag::TrayPiece(2);
    TheBlock* right = TrayDrag::TrayPiece(0);
    DragToSaveBox(left);
    DragToSaveBox(right);  // the left piece comes out into the right slot
    EXPECT_EQ(TrayDrag::TrayPiece(0), left);
    EXPECT_EQ(TrayDrag::SaveBoxPiece(), right);
}
