// The rotate badge of a tray piece in rotate mode: small and on the piece's top-right corner as
// the player sees it, after every quarter turn, so it covers no more than a corner of one cell
// and the orientation stays in view.
#include <algorithm>

#include "play/BlockRotateIcon.h"
#include "tests/play/PlayFixture.h"

namespace {

class RotateBadge : public PlayFixture {};

/// The area two squares of the given centres and sides share.
float Overlap(Platform::Vector3 a, float sideA, Platform::Vector3 b, float sideB) {
    const float w = std::min(a.x + sideA / 2, b.x + sideB / 2) - std::max(a.x - sideA / 2, b.x - sideB / 2);
    const float h = std::min(a.y + sideA / 2, b.y + sideB / 2) - std::max(a.y - sideA / 2, b.y - sideB / 2);
    return std::max(0.0f, w) * std::max(0.0f, h);
}

TEST_F(RotateBadge, SitsSmallOnTheTopRightCornerAfterEveryTurn) {
    StartRound({BlockShape::SHAPE_5_2, BlockShape::SHAPE_3_1, BlockShape::SHAPE_1_1});
    manager->TheBlockScriptListResetRotation(true, true);
    for (int k = 0; k < 3; ++k) {
        TheBlock* piece = TrayDrag::TrayPiece(k);
        ASSERT_TRUE(piece && piece->blockRotateIcon);
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("piece " + std::to_string(k) + ", turn " + std::to_string(turn));
            Frames(1);
            ASSERT_TRUE(piece->blockRotateIcon->shown());
            const Platform::GameObject& badge = piece->blockRotateIcon->gameObject();
            const Platform::GameObject* icon = badge.Find("Icon");
            ASSERT_NE(icon, nullptr);
            // The arrow picture is 0.9 units wide at scale 1.
            const float side = 0.9f * std::abs(icon->lossyScale().x);
            const float cell = std::abs(piece->gameObject().lossyScale().x);
            EXPECT_LE(side, 1.25f * cell) << "about one cell";
            float right = -1e9f, top = -1e9f;
            for (const SingleBlock* c : piece->singleBlockScriptList) {
                right = std::max(right, c->gameObject().position().x);
                top = std::max(top, c->gameObject().position().y);
                EXPECT_LE(Overlap(badge.position(), side, c->gameObject().position(), cell),
                          0.25f * cell * cell)
                    << "hides at most a corner of a cell";
            }
            EXPECT_GT(badge.position().x, right);
            EXPECT_GT(badge.position().y, top);
            EXPECT_LT(badge.position().x, right + cell);
            EXPECT_LT(badge.position().y, top + cell);
            piece->OnClickRotate(1, false);
        }
    }
}

}  // namespace
