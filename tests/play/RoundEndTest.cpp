// The end of a round and its one revival, on the real tray and board: which trays end the round
// and when, the leftover piece the save box can still take, the revival by rewarded video that
// empties one half of the board, and the second end that offers no revival.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Button.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Log.h"
#include "platform/localization/Localization.h"
#include "platform/ui/BaseBehaviour.h"
#include "play/LightTips.h"
#include "play/NewbGuideManager.h"
#include "progress/ArchiveValue.h"
#include "progress/PropsManager.h"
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
    EXPECT_TRUE(manager->isGameOver);
    EXPECT_TRUE(screen.window);
    EXPECT_TRUE(windows.shown.empty());
    for (TheBlock* piece : manager->theBlocksScriptList)
        EXPECT_EQ(piece->singleBlockScriptList[0]->spriteRenderer->color().b, 1.0f) << "painted grey";
    Frames(45);
    EXPECT_TRUE(windows.shown.empty()) << "still within the second";
    Frames(6);
    EXPECT_EQ(windows.shown, std::vector<bool>{true});
    EXPECT_EQ(Logged("游戏结束！！"), 1);
    EXPECT_TRUE(manager->Round().RevivalSpent());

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
    EXPECT_FALSE(manager->isGameOver);
    EXPECT_TRUE(windows.shown.empty());

    // Into the box: three new pieces, none of which fits, and the box is taken now.
    for (int s : {BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2, BlockShape::SHAPE_2_1}) rules.QueuePiece(s);
    DragToSaveBox(TrayDrag::TrayPiece(0));
    ASSERT_NE(manager->saveBoxManager->HeldPiece(), nullptr);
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
        EXPECT_EQ(manager->isGameOver, c.over) << c.props << " props";
        EXPECT_EQ(windows.shown.size(), c.over ? 1u : 0u) << c.props << " props";
        EXPECT_EQ(manager->isNeedRotate, !c.over) << "the pair would fit after a quarter turn";
        EXPECT_EQ(manager->theBlocksScriptList[0]->Rotation(), 0) << "the test turns nothing";
        manager->Hide(true);
        board->Hide(true);
        Frames(1);
        screen.window = false;
    }
}

TEST_F(RoundEndTest, APieceThatFitsOnlyWhenTurnedPointsTheFingerAtTheRotateButton) {
    Main::ArchiveValue::SetInt({"props", "init_count"}, 1);
    auto& button = scene.CreateObject("BtnRotate");
    button.AddComponent<Platform::Button>();
    button.SetPosition({1.5f, -3.0f, 0.0f});
    button.AddComponent<Main::PropsManager>();
    ASSERT_EQ(Main::PropsManager::Instance->btnRotate, button.GetComponent<Platform::Button>());
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, kPairs);
    ASSERT_TRUE(manager->isNeedRotate);
    ASSERT_NE(manager->newbGuideManager, nullptr);
    NewbGuideManager& guide = *manager->newbGuideManager;
    ASSERT_NE(guide.guideRotateFinger, nullptr);
    EXPECT_TRUE(guide.guideRotateFinger->activeSelf());
    EXPECT_EQ(guide.rotateText->text(), Main::Localization::T("newb-guide-rotate"));
    // The finger taps down onto the button and back, for as long as the hint shows.
    float lowest = 100.0f, highest = -100.0f;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        const Platform::Vector3 at = guide.guideRotateFinger->position();
        EXPECT_NEAR(at.x, 1.5f, 1e-4f);
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
    }
    EXPECT_NEAR(lowest, -3.0f, 0.01f);
    EXPECT_NEAR(highest, -3.0f + NewbGuideManager::TAP_RISE, 0.01f);
    EXPECT_FALSE(manager->isGameOver);
}

TEST_F(RoundEndTest, TheOnlyPieceThatFitsInOnePlaceLightsThatPlace) {
    // kPairs with one upright pair of free cells at the top left (x 0, y 0 and 1) and nothing
    // else an upright pair fits in.
    std::vector<std::string> onePlace = kPairs;
    onePlace[1][0] = '0';
    onePlace[1][1] = '1';
    onePlace[2][0] = '1';
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, onePlace);
    EXPECT_FALSE(manager->isGameOver);
    std::vector<Platform::Vector3> lit;
    for (const LightTips* tip : manager->lightTipsList)
        if (tip->gameObject().activeSelf()) lit.push_back(tip->gameObject().position());
    ASSERT_EQ(lit.size(), 2u);
    const auto& cells = board->blockConvertPositionList;
    for (const Platform::Vector3& cell : {cells[0][0], cells[1][0]})
        EXPECT_TRUE(std::any_of(lit.begin(), lit.end(),
                                [&](const Platform::Vector3& at) {
                                    return std::abs(at.x - cell.x) < 1e-4f && std::abs(at.y - cell.y) < 1e-4f;
                                }))
            << cell.x << " " << cell.y;
}

TEST_F(RoundEndTest, TheOnlyPieceThatFitsInSeveralPlacesLightsNothing) {
    // Two separate upright pairs: at x 0 and at x 3, y 0 and 1.
    std::vector<std::string> twoPlaces = kPairs;
    for (int x : {0, 3}) {
        twoPlaces[1][x] = '0';
        twoPlaces[2][x] = '1';
    }
    StartRound({BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1, BlockShape::SHAPE_4_2}, twoPlaces);
    EXPECT_FALSE(manager->isGameOver);
    for (const LightTips* tip : manager->lightTipsList) EXPECT_FALSE(tip->gameObject().activeSelf());
}

TEST_F(RoundEndTest, ThePieceInTheSaveBoxThatFitsIsAMove) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_2_1, BlockShape::SHAPE_3_1}, kChecker);
    DragToSaveBox(TrayDrag::TrayPiece(0));
    ASSERT_NE(manager->saveBoxManager->HeldPiece(), nullptr);
    manager->CheckGameIsOver();
    Frames(90);
    EXPECT_FALSE(manager->isGameOver);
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
