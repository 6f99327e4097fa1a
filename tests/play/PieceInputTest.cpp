// Placing without dragging: a tap lifts a tray piece and a tap on a cell places it, keys pick, move and
// place; each drop is the piece's own, so it clears and scores as a drag, and a refused one goes home.
#include "engine/SpriteRenderer.h"
#include "play/PieceInput.h"
#include "play/SaveBoxManager.h"
#include "play/SingleBoardBlock.h"
#include "tests/play/PlayFixture.h"

namespace {

const std::vector<std::string> kCross = {
    "000010000", "000010000", "000010000", "000010000", "111101111",
    "000010000", "000010000", "000010000", "000010000",
};
const std::vector<std::string> kEmpty(9, "000000000");

}  // namespace

class PieceInputTest : public PlayFixture {
protected:
    PieceInput& Hand() {
        PieceInput* input = PieceInput::Current();
        EXPECT_NE(input, nullptr);
        return *input;
    }
    void Keys(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            scene.input().QueueGameKey(name);
            Frames(1);
        }
    }
    void TapAt(Platform::Vector2 world) {
        const Platform::Vector2 at = scene.viewport().WorldToWindow(world);
        scene.input().QueuePress(0, at);
        scene.input().QueueRelease(0, at);
        Frames(1);
    }
    void TapCell(int x, int y) { TapAt(board->blockConvertPositionList[y][x].xy()); }
    static bool AtHome(const TheBlock& piece) {
        const auto p = piece.gameObject().position();
        return std::abs(p.x - piece.defaultPosition.x) < 1e-4f &&
               std::abs(p.y - piece.defaultPosition.y) < 1e-4f;
    }
};

TEST_F(PieceInputTest, KeysPickMoveAndPlaceAndTheDropScoresAsADragsWould) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, kCross);
    BlockGame expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) expected.board[y][x] = kCross[y][x] - '0';
    expected.SetBoard(4, 4, BlockShape::SHAPE_1_1, 0);
    TheBlock* single = TrayDrag::TrayPiece(0);

    // Keys count the tray from the left: 3 is the right piece. It starts on the fitting cell nearest
    // the middle, shown as the drag shows it.
    Keys({"3"});
    ASSERT_EQ(Hand().Chosen(), single);
    EXPECT_EQ(Hand().CellX(), 4);
    EXPECT_EQ(Hand().CellY(), 4);
    EXPECT_TRUE(board->singleBoardBlockScriptsList[4][4]->singleSpriteRenderer->enabled()) << "the landing";
    Keys({"left", "right", "enter"});
    EXPECT_EQ(Rows(), kEmpty);
    EXPECT_EQ(Score(), expected.CreateAndSetScore().score);
    EXPECT_EQ(Hand().Chosen(), nullptr);
}

TEST_F(PieceInputTest, ARefusedPlaceSendsThePieceHomeAndTheArrowsStayOnTheBoard) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, kCross);
    TheBlock* single = TrayDrag::TrayPiece(0);
    Keys({"3", "up", "enter"});  // (4, 3) is taken
    EXPECT_EQ(Rows(), kCross);
    EXPECT_EQ(Hand().Chosen(), nullptr);
    EXPECT_TRUE(AtHome(*single));
    EXPECT_TRUE(single->Pickable());
    EXPECT_FALSE(single->Held());

    Keys({"3"});
    for (int i = 0; i < 12; ++i) Keys({"left", "down"});
    EXPECT_EQ(Hand().CellX(), 0);
    EXPECT_EQ(Hand().CellY(), 8);
    // The same key again puts it back.
    Keys({"3"});
    EXPECT_EQ(Hand().Chosen(), nullptr);
    EXPECT_TRUE(AtHome(*single));
}

TEST_F(PieceInputTest, ATapLiftsAPieceAndATapOnACellPlacesIt) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    TheBlock* single = TrayDrag::TrayPiece(0);
    TapAt(single->gameObject().position().xy());
    ASSERT_EQ(Hand().Chosen(), single);
    EXPECT_TRUE(single->Held());
    TapCell(8, 8);
    EXPECT_EQ(Rows()[8], "000000001");
    EXPECT_TRUE(single->IsFitBoard);
    EXPECT_EQ(manager->RevokablePiece(), single) << "the undo offer follows the drop as for a drag";

    // A tap on a taken cell: home, nothing placed.
    TheBlock* pair = TrayDrag::TrayPiece(0);
    TapAt(pair->gameObject().position().xy());
    ASSERT_EQ(Hand().Chosen(), pair);
    TapCell(8, 8);
    EXPECT_EQ(Rows()[8], "000000001");
    EXPECT_TRUE(AtHome(*pair));

    // A drag of another piece while one is lifted: the lifted one goes home first.
    TheBlock* other = TrayDrag::TrayPiece(1);
    TapAt(pair->gameObject().position().xy());
    DragToBoard(other, 0, 0);
    EXPECT_EQ(Hand().Chosen(), nullptr);
    EXPECT_TRUE(AtHome(*pair));
    EXPECT_NE(Rows()[0], "000000000");
}

TEST_F(PieceInputTest, TheSaveBoxKeyHoldsTheLiftedPieceAndLiftsTheHeldOne) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    TheBlock* single = TrayDrag::TrayPiece(0);
    Keys({"3", "s"});
    ASSERT_NE(manager->saveBoxManager, nullptr);
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), single);
    EXPECT_EQ(Hand().Chosen(), nullptr);
    Keys({"s"});
    EXPECT_EQ(Hand().Chosen(), single);
    Keys({"enter"});
    EXPECT_TRUE(single->IsFitBoard);
    EXPECT_EQ(manager->saveBoxManager->HeldPiece(), nullptr);
}

TEST_F(PieceInputTest, NothingIsLiftedWhileAWindowIsOpenAndAWindowOpeningSendsTheLiftedPieceHome) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1});
    TheBlock* single = TrayDrag::TrayPiece(0);
    screen.window = true;
    Keys({"3"});
    EXPECT_EQ(Hand().Chosen(), nullptr);
    screen.window = false;
    Keys({"3"});
    ASSERT_EQ(Hand().Chosen(), single);
    screen.window = true;
    Frames(1);
    EXPECT_EQ(Hand().Chosen(), nullptr);
    EXPECT_TRUE(AtHome(*single));
}
