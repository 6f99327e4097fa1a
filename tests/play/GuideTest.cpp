// The three forced steps of the guided first game: the fixed tray and board, the locked single
// cells, the drop that only lands on the step's target, and no score.
#include "engine/Button.h"
#include "platform/Log.h"
#include "play/LightTips.h"
#include "play/NewbGuideManager.h"
#include "progress/ArchiveValue.h"
#include "tests/play/PlayFixture.h"

namespace {

struct GuideCase {
    int step;
    int shape;
    std::size_t prefilled;
    int targetX, targetY;
    std::size_t tips;
};

class CountingWindows final : public RoundWindows {
public:
    int shows = 0, destroyingHides = 0;
    CountingWindows() { Register(*this); }
    ~CountingWindows() override { Unregister(*this); }
    void ShowGame() override { ++shows; }
    void HideGame(bool isDestroy) override { destroyingHides += isDestroy ? 1 : 0; }
};

class GuideTest : public PlayFixture, public ::testing::WithParamInterface<GuideCase> {
protected:
    CountingWindows windows;
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};

    int Logged(const std::string& text) const {
        return static_cast<int>(std::count(log.entries.begin(), log.entries.end(), text));
    }
    static std::string PiecesLeft(std::size_t n) {
        return "还剩下" + std::to_string(n) + "个Block 游戏状态为【False 】";
    }

    void StartGuide() {
        screen.guideFinished = false;
        screen.step = GetParam().step;
        StartRound({BlockShape::SHAPE_9_1, BlockShape::SHAPE_9_1, BlockShape::SHAPE_9_1});
    }
};

TEST_P(GuideTest, DealsTheFixedStepAndLandsOnlyOnItsTarget) {
    StartGuide();
    const GuideCase& c = GetParam();
    EXPECT_EQ(BoardCells(), c.prefilled);
    EXPECT_FALSE(manager->saveBox->activeSelf());
    std::size_t shown = 0;
    for (const LightTips* tip : manager->lightTipsList) shown += tip->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.tips);
    // Only the middle piece can be picked up; the single cells beside it are locked.
    TheBlock* right = TrayDrag::TrayPiece(0);
    TheBlock* middle = TrayDrag::TrayPiece(1);
    TheBlock* left = TrayDrag::TrayPiece(2);
    ASSERT_TRUE(right && middle && left);
    EXPECT_EQ(middle->Shape(), c.shape);
    EXPECT_EQ(middle->Rotation(), 0);
    EXPECT_TRUE(middle->Pickable());
    EXPECT_FALSE(right->Pickable());
    EXPECT_FALSE(left->Pickable());
    EXPECT_EQ(right->Shape(), BlockShape::SHAPE_1_1);
    // The pre-filled cells are pieces still to be played: the move test counts them with the tray.
    EXPECT_EQ(manager->theBlocksScriptList.size(), 3 + c.prefilled);
    EXPECT_EQ(Logged(PiecesLeft(3 + c.prefilled)), 1);

    DragToBoard(middle, c.targetX == 0 ? 8 : 0, 8);  // anywhere else goes home
    EXPECT_FALSE(middle->IsFitBoard);
    EXPECT_EQ(BoardCells(), c.prefilled);

    DragToBoard(middle, c.targetX, c.targetY);
    EXPECT_TRUE(middle->IsFitBoard);
    EXPECT_EQ(Rows(), std::vector<std::string>(9, "000000000"));  // the step's lines all clear
    // Right after the drop the cleared pre-filled pieces are still listed; they leave with their cells.
    EXPECT_EQ(Logged(PiecesLeft(2 + c.prefilled)), 1);
    EXPECT_EQ(Score(), 0);
    for (const LightTips* tip : manager->lightTipsList) EXPECT_FALSE(tip->gameObject().activeSelf());

    // Once the cleared cells have fallen away their emptied pieces are destroyed; the tray list
    // must not hold them, or the next walk of it reads freed memory.
    Frames(60);
    for (const TheBlock* piece : manager->theBlocksScriptList)
        EXPECT_FALSE(piece->gameObject().isDestroyed());
    EXPECT_EQ(manager->theBlocksScriptList.size(), 2u);
    EXPECT_NE(TrayDrag::TrayPiece(0), nullptr);

    // The cells reaching the catch area advance the guide once: the count is saved and the
    // screen is rebuilt for the next step, however many cells arrive.
    Frames(600);
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), c.step + 1);
    EXPECT_NE(store.GetString(Main::ArchiveManager::CreateArchiveKey())
                  .find("\"force_guide_count\":" + std::to_string(c.step + 1)),
              std::string::npos);
    EXPECT_EQ(windows.destroyingHides, 1);
    EXPECT_EQ(windows.shows, 1);
}

TEST_P(GuideTest, TheSkipButtonCompletesTheStepWithoutADrop) {
    StartGuide();
    NewbGuideManager* guide = manager->newbGuideManager;
    ASSERT_TRUE(guide && guide->skipButton && guide->skipButton->activeInHierarchy());
    auto* button = guide->skipButton->GetComponent<Platform::Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    button->Click();  // a second tap before the screen is rebuilt advances nothing more
    Frames(2);
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), GetParam().step + 1);
    EXPECT_EQ(windows.destroyingHides, 1);
    EXPECT_EQ(windows.shows, 1);
    EXPECT_EQ(BoardCells(), GetParam().prefilled) << "nothing was dropped";
}

INSTANTIATE_TEST_SUITE_P(Steps, GuideTest,
                         ::testing::Values(GuideCase{0, BlockShape::SHAPE_1_1, 8, 4, 4, 1},
                                           GuideCase{1, BlockShape::SHAPE_5_2, 4, 3, 3, 5},
                                           GuideCase{2, BlockShape::SHAPE_5_3, 27, 4, 3, 5}));

}  // namespace
