// A held piece floats with its lowest cell the same distance above the finger whether it was turned
// in the tray or not, so a turned piece is not carried higher than the player expects.
#include <algorithm>

#include "platform/Accessibility.h"
#include "play/PieceInput.h"
#include "progress/ArchiveValue.h"
#include "tests/play/PlayFixture.h"

namespace {

struct HeldCase {
    const char* name;
    int shape;
    int turns;
    bool largeTray;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldHeightTest : public PlayFixture, public ::testing::WithParamInterface<HeldCase> {
protected:
    /// Window pixels from the finger up to the lowest cell's centre while the piece is held over
    /// the board; the piece is put back home afterwards.
    float HeldGap(TheBlock& piece) {
        std::vector<PointerStep> steps = TrayDrag::ToBoard(piece, 4, 4);
        TrayDrag::HoldIfTurnable(piece, steps);
        steps.pop_back();  // held, not released
        Play(steps);
        EXPECT_TRUE(piece.Held());
        const Platform::Vector2 finger = scene.viewport().WorldToWindow(steps.back().world);
        float lowest = 1e9f;
        for (const SingleBlock* cell : piece.singleBlockScriptList)
            lowest = std::min(lowest, cell->gameObject().position().y);
        const Platform::Vector2 cell = scene.viewport().WorldToWindow({steps.back().world.x, lowest});
        // Let go below the tray: far enough from the press not to read as a tap, which would lift it again.
        const Platform::Vector2 away =
            piece.defaultPosition.xy() - Platform::Vector2(0.0f, 2.0f * PieceInput::TAP_TRAVEL);
        Play({{PointerStep::Phase::MOVE, away}, {PointerStep::Phase::RELEASE, away}});
        EXPECT_FALSE(piece.Held());
        return finger.y - cell.y;
    }
    /// A tap on the piece: in rotate mode a quarter turn.
    void Tap(const TheBlock& piece) {
        const Platform::Vector2 at = piece.gameObject().position().xy();
        Play({{PointerStep::Phase::PRESS, at}, {PointerStep::Phase::RELEASE, at}});
    }
};

TEST_P(HeldHeightTest, ATurnedPieceFloatsAsHighAsOneNotTurned) {
    const HeldCase& c = GetParam();
    Platform::AccessOptions options = Platform::Accessibility::Current();
    options.largeTray = c.largeTray;
    Platform::Accessibility::Set(options);
    ASSERT_TRUE(Main::ArchiveValue::SetInt({"props", "init_count"}, 3));
    StartRound({c.shape, c.shape, BlockShape::SHAPE_1_1});
    TheBlock* turned = TrayDrag::TrayPiece(0);
    TheBlock* plain = TrayDrag::TrayPiece(1);
    ASSERT_TRUE(turned && plain);

    manager->OnClickRotate(true);
    ASSERT_TRUE(manager->Round().RotateMode());
    for (int k = 0; k < c.turns; ++k) {
        Tap(*turned);
        Frames(6);
    }
    ASSERT_EQ(turned->Turns(), c.turns);
    ASSERT_EQ(plain->Turns(), 0);

    const float turnedGap = HeldGap(*turned);
    const float plainGap = HeldGap(*plain);
    EXPECT_GT(plainGap, 0.0f) << "the piece floats above the finger";
    EXPECT_NEAR(turnedGap, plainGap, 1.0f) << "pixels between the finger and the lowest cell";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, HeldHeightTest,
    ::testing::Values(HeldCase{"LineTurnedOnItsSide", BlockShape::SHAPE_3_1, 1, false},
                      HeldCase{"LongLineTurnedThreeTimes", BlockShape::SHAPE_4_1, 3, false},
                      HeldCase{"CornerTurnedOnce", BlockShape::SHAPE_5_2, 1, false},
                      HeldCase{"CornerUpsideDown", BlockShape::SHAPE_5_2, 2, false},
                      HeldCase{"CrossTurnedOnce", BlockShape::SHAPE_5_3, 1, false},
                      HeldCase{"LineTurnedInTheLargeTray", BlockShape::SHAPE_4_1, 1, true},
                      HeldCase{"CornerTurnedInTheLargeTray", BlockShape::SHAPE_5_2, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
