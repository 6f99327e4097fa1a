// The rotate button shows the round's rotate mode, whoever changed it: a click the tray refuses
// while the pieces slide in changes nothing, a click after it turns the mode on in the round, and
// the drop that spends the last prop ends it there and on the button.
#include "engine/Button.h"
#include "engine/Image.h"
#include "play/BlockSprites.h"
#include "progress/ArchiveValue.h"
#include "progress/PropsManager.h"
#include "tests/play/PlayFixture.h"

namespace {

class RotateButtonTest : public PlayFixture {
protected:
    Main::PropsManager* props = nullptr;
    Platform::Image* face = nullptr;

    void MakeButton(int propsOwned) {
        ASSERT_TRUE(Main::ArchiveValue::SetInt({"props", "init_count"}, propsOwned));
        auto& button = scene.CreateObject("BtnRotate");
        button.AddComponent<Platform::Button>();
        face = &button.AddComponent<Platform::Image>();
        props = &button.AddComponent<Main::PropsManager>();
        props->rotateOffSprite = BlockSprites::Named(scene, "block", "slot");
        props->rotateOnSprite = BlockSprites::Named(scene, "block", "highlight");
    }
    /// The round's mode, the button's face and the query the pieces use agree; returns the mode.
    bool Shown() {
        Frames(1);
        const bool on = manager->Round().RotateMode();
        EXPECT_EQ(Main::PropsManager::RotateModeOn(), on);
        EXPECT_TRUE(face->sprite() == (on ? props->rotateOnSprite : props->rotateOffSprite));
        return on;
    }
    void Click() { props->btnRotate->Click(); }
};

TEST_F(RotateButtonTest, ShowsTheRoundsModeThroughARefusalATurnAndTheLastPropSpent) {
    MakeButton(1);
    manager = scene.Instantiate("TheBlockManager", camera)->GetComponent<TheBlockManager>();
    manager->Show();
    board = scene.Instantiate("BoardManager", camera)->GetComponent<BoardManager>();
    board->Init();
    board->Show();
    for (int s : {BlockShape::SHAPE_3_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_1_1}) rules.QueuePiece(s);
    manager->CreateBlocks(3);
    Frames(2);
    Click();  // the pieces still slide in
    EXPECT_FALSE(Shown());
    Frames(60);
    EXPECT_FALSE(Shown());

    Click();
    ASSERT_TRUE(Shown());
    TheBlock* piece = TrayDrag::TrayPiece(0);
    ASSERT_TRUE(piece && piece->UserCanRotate());
    piece->OnClickRotate(1, true);
    ASSERT_EQ(piece->Turns(), 1);

    // Held past the turn's time, then dropped: the drop pays the only prop.
    std::vector<PointerStep> steps = TrayDrag::ToBoard(*piece, 4, 4);
    TrayDrag::HoldIfTurnable(*piece, steps);
    Play(steps);
    ASSERT_TRUE(piece->IsFitBoard);
    EXPECT_EQ(Main::PropsManager::GetRotatePropsCount(), 0);
    EXPECT_FALSE(Shown());
    for (const TheBlock* left : manager->theBlocksScriptList) {
        EXPECT_FALSE(left->UserCanRotate());
        EXPECT_EQ(left->Turns(), 0);
    }
}

}  // namespace
