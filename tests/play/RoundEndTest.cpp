// The end of a round and its one revival, on the real tray and board: which trays end the round
// and when, the leftover piece the save box can still take, the revival by rewarded video that
// empties one half of the board, and the second end that offers no revival.
#include <algorithm>
#include <functional>

#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Log.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/BaseBehaviour.h"
#include "progress/ArchiveValue.h"
#include "tests/play/PlayFixture.h"

namespace {

using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoRunMode;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;

// Every cell with x + y odd is placed: single cells fit everywhere and never complete a line,
// straight and square pieces fit nowhere.
const std::vector<std::string> kChecker = {
    "010101010", "101010101", "010101010", "101010101", "010101010",
    "101010101", "010101010", "101010101", "010101010",
};

// Free cells only in pairs side by side (even rows) and alone (odd rows), never one above
// another: a straight pair fits only when turned; three in a line and squares never fit.
const std::vector<std::string> kPairs = {
    "001001001", "110110110", "001001001", "110110110", "001001001",
    "110110110", "001001001", "110110110", "001001001",
};

class RecordingWindows final : public RoundWindows {
public:
    explicit RecordingWindows(FakeRoundScreen& screen) : _screen(screen) { Register(*this); }
    ~RecordingWindows() override { Unregister(*this); }
    std::vector<bool> shown;  // canResurgence of every showing
    std::function<void()> resurgence, home, restart;
    int hidden = 0, previewHidden = 0, gameHidden = 0;
    void ShowGame() override {}
    void HideGame(bool) override { ++gameHidden; }
    void ShowGameEnd(bool canResurgence) override {
        shown.push_back(canResurgence);
        _screen.window = true;
    }
    void SetGameEndCallBacks(std::function<void()> r, std::function<void()> h,
                             std::function<void()> s) override {
        resurgence = std::move(r), home = std::move(h), restart = std::move(s);
    }
    void HideGameEnd() override {
        ++hidden;
        _screen.window = false;
    }
    void HideBoardPreview() override { ++previewHidden; }

private:
    FakeRoundScreen& _screen;
};

class RoundEndTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        Main::BaseBehaviour::setOpenUIWindow = [this](bool open) { screen.window = open; };
    }
    void TearDown() override {
        Main::BaseBehaviour::setOpenUIWindow = nullptr;
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        PlayFixture::TearDown();
    }
    int Logged(const std::string& text) const {
        return static_cast<int>(std::count(log.entries.begin(), log.entries.end(), text));
    }
    /// Only the rows' cells at column 4 and beyond.
    void FillRight(std::vector<std::string> rows) {
        for (auto& row : rows) row.replace(0, 4, "0000");
        Fill(rows);
    }

    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};
    ZolvoSystem system{nullptr};
    RecordingWindows windows{screen};
};

TEST_F(RoundEndTest, ATrayThatFitsNowhereEndsTheRoundOneSecondAfterItArrives) {
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kChecker);
    // Arrived at 0.8 s; now 1.0 s: the round is over and takes no input, the screen waits.
    EXPECT_EQ(Logged("还剩下3个Block 游戏状态为【True 】"), 1);
    EXPECT_TRUE(manager->_isGameOver);
    EXPECT_TRUE(screen.window);
    EXPECT_TRUE(windows.shown.empty());
    for (TheBlock* piece : manager->theBlocksScriptList)
        EXPECT_EQ(piece->singleBlockScriptList[0]->spriteRenderer->color().b, 1.0f) << "painted grey";
    Frames(45);
    EXPECT_TRUE(windows.shown.empty()) << "still within the second";
    Frames(6);
    EXPECT_EQ(windows.shown, std::vector<bool>{true});
    EXPECT_EQ(Logged("游戏结束！！"), 1);
    EXPECT_FALSE(manager->_canRsesurrection);

    // A press on a piece now lifts nothing.
    Play(TrayDrag::ToBoard(*TrayDrag::TrayPiece(0), 0, 0));
    EXPECT_EQ(Rows(), kChecker);
}

TEST_F(RoundEndTest, ALeftoverPieceThatFitsNowhereGoesToTheEmptySaveBoxInsteadOfEndingTheRound) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1}, kChecker);
    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    DragToBoard(TrayDrag::TrayPiece(0), 2, 0);
    ASSERT_EQ(manager->theBlocksScriptList.size(), 1u);
    EXPECT_EQ(Logged("还剩下1个Block 游戏状态为【False 】"), 1);
    Frames(120);
    EXPECT_FALSE(manager->_isGameOver);
    EXPECT_TRUE(windows.shown.empty());

    // Into the box: three new pieces, none of which fits, and the box is taken now.
    for (int s : {BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2, BlockShape::SHAPE_2_1}) rules.QueuePiece(s);
    DragToSaveBox(TrayDrag::TrayPiece(0));
    ASSERT_NE(manager->saveBoxManager->saveBoxTheBlock, nullptr);
    Frames(48 + 60 + 3);
    EXPECT_EQ(windows.shown, std::vector<bool>{true});
}

TEST_F(RoundEndTest, APieceThatFitsOnlyWhenTurnedKeepsTheRoundWhileARotatePropRemains) {
    struct Case {
        int props;
        bool over;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        Main::ArchiveValue::SetInt({"props", "init_count"}, c.props);
        windows.shown.clear();
        StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kPairs);
        Frames(60);
        EXPECT_EQ(manager->_isGameOver, c.over) << c.props << " props";
        EXPECT_EQ(windows.shown.size(), c.over ? 1u : 0u) << c.props << " props";
        EXPECT_EQ(manager->_isNeedRotate, !c.over) << "the pair would fit after a quarter turn";
        EXPECT_EQ(manager->theBlocksScriptList[0]->lateCubeRotation, 0) << "the test turns nothing";
        manager->Hide(true);
        board->Hide(true);
        Frames(1);
        screen.game = BlockGame();
        screen.window = false;
    }
}

TEST_F(RoundEndTest, ThePieceInTheSaveBoxThatFitsIsAMove) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, kChecker);
    DragToSaveBox(TrayDrag::TrayPiece(0));
    ASSERT_NE(manager->saveBoxManager->saveBoxTheBlock, nullptr);
    manager->CheckGameIsOver();
    Frames(90);
    EXPECT_FALSE(manager->_isGameOver);
    EXPECT_TRUE(windows.shown.empty());
}

TEST_F(RoundEndTest, TheRevivalEmptiesThePlacedCellsOfOneHalfAndTheSecondEndOffersNone) {
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kChecker);
    Frames(60);
    ASSERT_EQ(windows.shown, std::vector<bool>{true});
    const std::size_t trayCells = manager->fitSingleBlockList.size() - BoardCells();

    rules.values.push_back(1);  // columns 4 to 8
    windows.resurgence();
    EXPECT_EQ(Logged("tarn_resurgence is 1"), 1);
    EXPECT_EQ(windows.hidden, 1);
    EXPECT_EQ(windows.previewHidden, 1);
    EXPECT_FALSE(screen.window) << "play goes on";
    std::vector<std::string> expected = kChecker;
    for (auto& row : expected) row.replace(4, 5, "00000");
    EXPECT_EQ(Rows(), expected);
    Frames(60);
    EXPECT_EQ(BoardCells(), 4u + 5u + 4u + 5u);  // the left four columns
    EXPECT_EQ(manager->fitSingleBlockList.size(), 18u + trayCells) << "the tray keeps its pieces";
    ASSERT_EQ(manager->theBlocksScriptList.size(), 3u);

    // The player fills the right half again and leaves room for the straight pair only.
    std::vector<std::string> again = kChecker;
    again[1][8] = '0';
    again[2][8] = '1';
    FillRight(again);
    DragToBoard(TrayDrag::TrayPiece(0), 8, 0);
    ASSERT_EQ(manager->theBlocksScriptList.size(), 2u);
    Frames(70);
    EXPECT_EQ(windows.shown, (std::vector<bool>{true, false}));

    // The second end has no revival, whatever asks for one.
    windows.resurgence();
    EXPECT_EQ(windows.hidden, 1);
}

TEST_F(RoundEndTest, HostedRevivalWaitsForTheHostAndTakesOneRewardPerRoundEnd) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, nullptr);
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kChecker);
    Frames(60);
    ASSERT_EQ(windows.shown.size(), 1u);
    windows.resurgence();
    EXPECT_EQ(windows.hidden, 0) << "the host has not answered";

    rules.values.push_back(0);  // rows 4 to 8
    for (const char* answer :
         {R"({"isSuccess":0,"channel":"tarn_resurgence"})", "not json",
          R"({"isSuccess":1,"channel":"tarn_resurgence"})", R"({"isSuccess":1,"channel":"tarn_resurgence"})"})
        system.Deliver("NativeShowRewardVideoAd", answer);
    const auto before = Rows();
    system.Poll();
    EXPECT_EQ(Logged("tarn_resurgence is 0"), 2) << "a refusal and an unreadable answer";
    EXPECT_EQ(Logged("tarn_resurgence is 1"), 2);
    EXPECT_EQ(windows.hidden, 1) << "one revival";
    std::vector<std::string> expected = before;
    for (int y = 4; y < 9; ++y) expected[y] = "000000000";
    EXPECT_EQ(Rows(), expected);
}

TEST_F(RoundEndTest, AVideoAnswerAfterTheRoundIsGoneChangesNothing) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, nullptr);
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kChecker);
    Frames(60);
    windows.resurgence();
    windows.home();
    EXPECT_EQ(windows.previewHidden, 1);
    EXPECT_EQ(windows.gameHidden, 1);
    manager->Hide(true);
    board->Hide(true);
    Frames(1);
    system.Deliver("NativeShowRewardVideoAd", R"({"isSuccess":1,"channel":"tarn_resurgence"})");
    system.Poll();
    EXPECT_EQ(windows.hidden, 0);
}

}  // namespace
