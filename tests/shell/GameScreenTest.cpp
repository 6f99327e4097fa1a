// The game screen through its controller and the menu: a round starts on first show, going to
// the menu and back resumes the very same round, discarding the screen and showing it again in
// one frame starts a fresh one, the guide's end is recorded once, and the undo button follows
// the guide. The menu's first-round rule and the back key are checked here too.
#include "board/BlockGame.h"
#include "play/BoardManager.h"
#include "play/TheBlockManager.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "shell/GameController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Modules::Game::Scripts::Game;
using Modules::Game::Scripts::GameController;
using MainMenu = Modules::Main::Scripts::Main;

// Each test begins after start-up with the guide finished. Tests that need an unfinished guide
// write its counters into the archive themselves.
class GameScreenTest : public Testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        FinishGuide();
        StartUp();
    }
    void Play() {
        Tap("Main(Clone)/BtnPlay");
        Frames(60);  // the pieces slide in
    }
};

TEST_F(GameScreenTest, PlayStartsARoundOnAHiddenThenShownScreen) {
    EXPECT_EQ(Game::instance, nullptr);
    Play();
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_TRUE(Game::instance->gameObject().activeSelf());
    // The screen can be reached through RoundScreen as well, and both ways must give the same
    // object.
    EXPECT_EQ(RoundScreen::Current(), Game::instance);
    ASSERT_NE(TheBlockManager::Instance, nullptr);
    ASSERT_NE(BoardManager::instance, nullptr);
    EXPECT_EQ(TheBlockManager::Instance->theBlocksScriptList.size(), 3u);
    EXPECT_EQ(application.TargetFrameRate(), 60);
    // Multi-touch has to be off both in the application control and in the scene's input, which
    // are separate settings.
    EXPECT_FALSE(application.MultiTouchEnabled());
    EXPECT_FALSE(scene.input().multiTouch());
    EXPECT_TRUE(scene.Find("Game(Clone)/Root/Top")->activeSelf());
    EXPECT_FALSE(scene.Find("Game(Clone)/Root/Btn_Revoke")->activeSelf());
    EXPECT_FALSE(Game::instance->OpenUIWindow());
}

TEST_F(GameScreenTest, MenuAndBackResumesTheSameRound) {
    Play();
    Game* screen = Game::instance;
    TheBlockManager* tray = TheBlockManager::Instance;
    // The address is kept, not a copy: ContinueRound below must put the new state into the same
    // object, as the model is read again after the return from the menu.
    const auto* model = &tray->Round();
    // A cell on the board, as a drop leaves it.
    Modules::BlockGame::Scripts::BoardGrid board = model->Board();
    // The board is a copy, so the cell reaches the round only through ContinueRound.
    board[4][4] = 1;
    tray->ContinueRound(Modules::Round::Scripts::RoundState::Restore(
        board, model->Tray(), model->Undo(), model->Score(), model->Streak(), model->RevivalSpent(),
        model->RotateMode()));
    Main::GameProgress::instance->IncrScore(120);
    const auto pieces = tray->theBlocksScriptList;

    // False hides the screen and keeps its round; true, as in the next test, discards both.
    GameController::OnHide(false);
    Frames(2);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_FALSE(tray->gameObject().activeInHierarchy());
    Play();
    EXPECT_EQ(Game::instance, screen);
    EXPECT_EQ(TheBlockManager::Instance, tray);
    EXPECT_EQ(&TheBlockManager::Instance->Round(), model);
    EXPECT_EQ(model->Board()[4][4], 1);
    EXPECT_EQ(tray->theBlocksScriptList, pieces);
    EXPECT_EQ(Main::GameRoundScore::instance->GetScore(), 120);
    EXPECT_TRUE(tray->gameObject().activeInHierarchy());
}

// No frame passes between discarding and showing, so OnShow must not pick up the old screen that
// is on its way out.
TEST_F(GameScreenTest, RestartInOneFrameDiscardsTheRound) {
    Play();
    Game* old = Game::instance;
    TheBlockManager* oldTray = TheBlockManager::Instance;
    Main::GameProgress::instance->IncrScore(40);
    GameController::OnHide(true);
    GameController::OnShow();
    EXPECT_NE(Game::instance, nullptr);
    EXPECT_NE(Game::instance, old);
    EXPECT_NE(TheBlockManager::Instance, oldTray);
    // These frames let the old screen finish going away. That must not clear the instances, which
    // by now belong to the new one.
    Frames(60);
    EXPECT_EQ(RoundScreen::Current(), Game::instance);
    EXPECT_EQ(Main::GameRoundScore::instance->GetScore(), 0);
    EXPECT_EQ(TheBlockManager::Instance->theBlocksScriptList.size(), 3u);
    EXPECT_EQ(scene.Find("Game(Clone)"), &Game::instance->gameObject());

    GameController::OnHide(true);
    Frames(1);
    EXPECT_EQ(Game::instance, nullptr);
    EXPECT_EQ(RoundScreen::Current(), nullptr);
    GameController::OnHide(true);  // no screen: nothing happens
    GameController::OnHide(false);
}

TEST_F(GameScreenTest, GuideEndIsRecordedOnceWhenTheStepsAreDone) {
    struct Case {
        int count, max;
        bool finished;
    };
    for (const Case c : {Case{0, 3, false}, Case{2, 3, false}, Case{3, 3, true}, Case{4, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.max));
        // A reference into the live archive, so the writes below are what the game reads.
        auto& newbie = Main::ArchiveManager::archive["newbie"];
        newbie["force_guide_count"] = c.count;
        newbie["max_force_guide_count"] = c.max;
        newbie["force_guide_finished"] = false;
        // The saved copy is reset for each case, so a finished flag found there afterwards was
        // written during this case and not by an earlier one.
        store.SetString("CubrikArchive", "");
        if (!Game::instance) GameController::OnShow();
        // The guide counts as finished once the count reaches the maximum: 2 of 3 is not enough,
        // while 3 of 3 and 4 of 3 are.
        EXPECT_EQ(Game::instance->NewbGuideFinished(), c.finished);
        // Nothing saved at all counts as not recorded.
        EXPECT_EQ(Stored().is_null() ? false : Stored()["newbie"]["force_guide_finished"] == true,
                  c.finished);
    }
}

TEST_F(GameScreenTest, UndoButtonOnlyAfterTheGuide) {
    Play();
    Platform::GameObject* revoke = scene.Find("Game(Clone)/Root/Btn_Revoke");
    Game::instance->ChangeRevokeButtonStatus(true);
    EXPECT_TRUE(revoke->activeSelf());
    Tap("Game(Clone)/Root/Btn_Revoke");
    EXPECT_FALSE(revoke->activeSelf());

    // Replaces the whole guide entry with one at step 1 of 3. The same request that showed the
    // button above must now leave it hidden.
    Main::ArchiveManager::archive["newbie"] = {
        {"force_guide_count", 1}, {"max_force_guide_count", 3}, {"force_guide_finished", false}};
    Game::instance->ChangeRevokeButtonStatus(true);
    EXPECT_FALSE(revoke->activeSelf());
}

TEST_F(GameScreenTest, FirstRoundShowsNoInterstitialAndIsNotSavedAtOnce) {
    Play();
    EXPECT_EQ(Main::ArchiveManager::archive["first_play_game"], false);
    EXPECT_EQ(Logged("展示插屏"), 0);
    const auto stored = Stored();
    // The flag has changed in memory only: the store holds either nothing yet or still the old
    // value.
    EXPECT_TRUE(stored.is_null() || stored["first_play_game"] == true);

    GameController::OnHide(false);
    Play();
    // The log is not cleared in between, so this one entry comes from the second start.
    EXPECT_EQ(Logged("展示插屏"), 1);
}

TEST_F(GameScreenTest, BackKeySavesAndQuitsOnEveryScreen) {
    // The menu comes first because the second pass starts its round from there; a quit request
    // only sets a flag here, and the scene runs on.
    for (bool inRound : {false, true}) {
        SCOPED_TRACE(inRound ? "in a round" : "on the menu");
        if (inRound) Play();
        store.SetString("CubrikArchive", "");
        scene.input().QueueBackKey();
        Frames(1);
        EXPECT_TRUE(application.QuitRequested());
        // Starting a round clears the flag in memory without saving it, so finding false in the
        // store proves that the back key saved.
        EXPECT_EQ(Stored()["first_play_game"], !inRound);
        // A fresh control drops the quit request, which would otherwise make the next pass succeed
        // without a key press.
        application = Platform::PlainApplicationControl();
    }
}

}  // namespace
