// The settings window and the debug panel on a bare scene with a scripted backend and a recording
// host: the round actions ask for their own interstitials and leave the round as they should
// (restart only once confirmed), the leaderboards refresh only when the settings open over a
// round, the rank and trophy buttons open their windows, and the debug panel closes only once
// its upload has been answered, its squares-only switch living no longer than the panel.
#include "board/BlockShape.h"
#include "engine/Text.h"
#include "online/Rank.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/PreferenceStore.h"
#include "play/BoardManager.h"
#include "play/RoundKeeper.h"
#include "play/TheBlockManager.h"
#include "progress/Achievement.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "shell/Confirm.h"
#include "shell/GameController.h"
#include "shell/Setting.h"
#include "shell/SettingController.h"
#include "shell/SettingToggle.h"
#include "shell/Test.h"
#include "shell/TestController.h"
#include "tests/online/RecordingHost.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Modules::BlockGame::Scripts::BlockShape;
using Modules::Game::Scripts::Game;
using Modules::Game::Scripts::GameController;
// gtest has a Test of its own.
using DebugPanel = Modules::Main::Scripts::Test;
using Modules::Main::Scripts::TestController;
using Modules::Settings::Scripts::Setting;
using Modules::Settings::Scripts::SettingController;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoRunMode;

// Each test calls the windows' button handlers directly instead of tapping, runs frames so the
// effects settle, then reads the outcome from outside: the windows' instance pointers and active
// flags, the requests in http.sent, the calls the host recorded, and the archive. Set-up leaves a
// started shell with the guide already finished and no round open, so a test that needs a round
// calls Play first. Request counts are taken from an index noted just before the step under test,
// which keeps start-up traffic out of them.
class SettingWindowTest : public Testing::ShellFixture {
protected:
    void SetUp() override {
        // The order matters: the base installs the store, FinishGuide then loads the archive from
        // it and sets the count to 3, and only then does StartUp run the first frame.
        ShellFixture::SetUp();
        FinishGuide();
        StartUp();
        // From here on host calls are recorded.
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
    }
    void TearDown() override {
        // The host is detached before the base teardown destroys the scene, so nothing torn down
        // there can still call into it, and the pointer to this member does not outlive the test.
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, nullptr);
        ShellFixture::TearDown();
    }
    void Play() {
        GameController::OnShow();
        // Sixty frames of 1/60 s give the new round one second of scene time before a test acts on
        // it.
        Frames(60);
    }
    /// Requests sent since the first sent index, by path ("scores", "scores/rank").
    int SentTo(const std::string& path, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < http.sent.size(); ++i) {
            const std::string& url = http.sent[i].request.url;
            // Matches the end of the url including the slash before the path, so "scores" counts
            // ".../scores" but not ".../scores/rank". The length check comes first because the
            // unsigned subtraction would wrap on a shorter url and compare would throw.
            n += url.size() >= path.size() + 1 &&
                 url.compare(url.size() - path.size() - 1, std::string::npos, "/" + path) == 0;
        }
        return n;
    }
    bool Interstitial(const std::string& channel) const {
        for (const auto& args : host.ArgsOf("gameShowInterstitialAd"))
            if (args.find("\\\"" + channel + "\\\"") != std::string::npos) return true;
        return false;
    }

    Testing::RecordingHost host;
};

TEST_F(SettingWindowTest, LeaderboardsRefreshOnlyOverARoundAndTheButtonsOpenRanksAndTrophies) {
    std::size_t before = http.sent.size();
    SettingController::OnShow(false);
    Frames(2);
    EXPECT_EQ(SentTo("scores/rank", before), 0);
    Setting::instance->OnClose();

    Play();
    // Counted afresh, so requests caused by starting the round or by the first, roundless opening
    // are not taken for the refresh.
    before = http.sent.size();
    SettingController::OnShow(true);
    Frames(2);
    // One refresh sends four rank requests; a second refresh by mistake would make it eight.
    EXPECT_EQ(SentTo("scores/rank", before), 4);
    EXPECT_TRUE(Game::instance->OpenUIWindow()) << "the window holds the pieces";

    Setting::instance->OnShowRank();
    Frames(2);
    ASSERT_NE(Modules::Rank::Scripts::Rank::instance, nullptr);
    EXPECT_TRUE(Modules::Rank::Scripts::Rank::instance->gameObject().activeSelf());
    EXPECT_TRUE(Setting::instance->gameObject().activeSelf()) << "the rank screen opens over the settings";

    Setting::instance->OnShowAchievement();
    Frames(2);
    ASSERT_NE(Modules::Achievement::Scripts::Achievement::instance, nullptr);
    EXPECT_TRUE(Modules::Achievement::Scripts::Achievement::instance->gameObject().activeInHierarchy());
}

TEST_F(SettingWindowTest, HomeAsksForItsInterstitialHidesTheRoundAndSaves) {
    Play();
    // Both pointers are kept to show by identity that Home hides the same screen and tray rather
    // than rebuilding them.
    Game* screen = Game::instance;
    TheBlockManager* tray = TheBlockManager::Instance;
    SettingController::OnShow(true);
    Frames(30);
    Setting::instance->CallBackOnHome();
    Frames(2);
    EXPECT_TRUE(Interstitial("tarn_setting_home"));
    EXPECT_FALSE(Interstitial("tarn_setting_restart"));
    EXPECT_FALSE(Setting::instance->gameObject().activeSelf());
    EXPECT_EQ(Game::instance, screen) << "the round is kept";
    EXPECT_EQ(TheBlockManager::Instance, tray);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_FALSE(screen->OpenUIWindow());
    // Stored gives a null value when nothing was written, so an object here means the archive
    // reached the store.
    EXPECT_TRUE(Stored().is_object()) << "closing saves";
}

TEST_F(SettingWindowTest, RestartRunsOnlyOnConfirmationWithItsInterstitial) {
    Play();
    Game* screen = Game::instance;
    SettingController::OnShow(true);
    Frames(30);
    Setting::instance->CallBackOnRestart();
    Frames(30);
    auto* confirm = Modules::Confirm::Scripts::Confirm::instance;
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->gameObject().activeSelf());
    // Declining comes first: the same screen must remain, the settings must stay open and no
    // restart interstitial may have been asked for, before the confirmed path runs.
    confirm->OnCancel();
    Frames(2);
    EXPECT_EQ(Game::instance, screen);
    EXPECT_TRUE(Setting::instance->gameObject().activeSelf());
    EXPECT_FALSE(Interstitial("tarn_setting_restart"));

    Setting::instance->CallBackOnRestart();
    Frames(30);
    confirm->OnConfirm();
    Frames(2);
    EXPECT_TRUE(Interstitial("tarn_setting_restart"));
    ASSERT_NE(Game::instance, nullptr);
    // The old pointer is only compared, not dereferenced, because its screen may be gone once the
    // round restarts.
    EXPECT_NE(Game::instance, screen) << "a new screen for the new round";
    EXPECT_TRUE(Game::instance->gameObject().activeSelf());
    EXPECT_FALSE(Setting::instance->gameObject().activeSelf());
    EXPECT_FALSE(Game::instance->OpenUIWindow());
}

TEST_F(SettingWindowTest, TheGuideReplayAsksFirstWhileARoundIsKept) {
    Play();
    TheBlockManager* kept = TheBlockManager::Instance;
    SettingController::OnShow(true);
    Frames(30);
    // Home leaves the round kept in memory, and the settings are then reopened without a round on
    // screen, which is the state in which the replay has to ask.
    Setting::instance->CallBackOnHome();
    Frames(2);
    SettingController::OnShow(false);
    Frames(30);
    Setting::instance->OnTeaching();
    Frames(30);
    auto* confirm = Modules::Confirm::Scripts::Confirm::instance;
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->gameObject().activeSelf());
    // The restart question uses the same confirm window, so its text is checked to show that this
    // is the replay's question.
    EXPECT_EQ(confirm->content->text(), Main::Localization::T("confirm-replay-guide"));
    confirm->OnCancel();
    Frames(2);
    EXPECT_EQ(TheBlockManager::Instance, kept) << "declined: the round stays kept";
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), 3);
    EXPECT_TRUE(Setting::instance->gameObject().activeSelf());

    Setting::instance->OnTeaching();
    Frames(30);
    confirm->OnConfirm();
    Frames(2);
    // The count falls from the 3 set by FinishGuide to 0 only after confirmation, and the new
    // screen starts at guide step 0.
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), 0);
    EXPECT_FALSE(Setting::instance->gameObject().activeSelf());
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_TRUE(Game::instance->gameObject().activeSelf());
    EXPECT_EQ(Game::instance->forceGuideStep(), 0);
}

TEST_F(SettingWindowTest, TheGuideReplayAsksFirstForARoundKeptByAnEarlierRun) {
    // After a restart the kept round lives only in the store until Play continues it.
    Platform::PreferenceStore* store = Main::ArchiveManager::CurrentStore();
    ASSERT_NE(store, nullptr);
    store->SetString(RoundKeeper::KEY, "{}");
    // With no tray in memory, the stored key alone has to trigger the question; an empty JSON
    // object is enough for that.
    ASSERT_EQ(TheBlockManager::Instance, nullptr);
    SettingController::OnShow(false);
    Frames(30);
    Setting::instance->OnTeaching();
    Frames(30);
    auto* confirm = Modules::Confirm::Scripts::Confirm::instance;
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->gameObject().activeSelf());
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), 3)
        << "nothing replayed before the answer";
    store->RemoveKey(RoundKeeper::KEY);
}

TEST_F(SettingWindowTest, TheGuideReplayWithoutAKeptRoundStartsAtOnce) {
    SettingController::OnShow(false);
    Frames(30);
    Setting::instance->OnTeaching();
    Frames(2);
    auto* confirm = Modules::Confirm::Scripts::Confirm::instance;
    // The confirm window may not have been created at all, or may exist but be hidden; either
    // means no question was asked.
    EXPECT_TRUE(!confirm || !confirm->gameObject().activeSelf());
    EXPECT_EQ(Main::ArchiveValue::GetInt({"newbie", "force_guide_count"}), 0);
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_TRUE(Game::instance->gameObject().activeSelf());
}

TEST_F(SettingWindowTest, DebugPanelClosesOnlyOnceItsUploadIsAnswered) {
    Testing::Env::uid = 5;  // logged in: the upload goes at once
    TestController::OnShow(false);
    Frames(30);
    DebugPanel* panel = DebugPanel::instance;
    ASSERT_NE(panel, nullptr);
    const std::size_t before = http.sent.size();
    panel->OnClose();
    panel->OnClose();  // a second press while the upload runs
    Frames(10);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "waits for the reply";
    // Two presses must give one upload. Stopping here on failure also protects the step below,
    // which answers the last request sent and needs that to be the upload.
    ASSERT_EQ(SentTo("scores", before), 1);
    EXPECT_EQ(SentTo("scores/rank", before), 0);

    http.Answer(http.sent.size() - 1, "{}");
    Frames(2);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(SentTo("scores/rank", before), 4) << "then the leaderboards refresh";

    // Opened again, it closes again.
    TestController::OnShow(false);
    Frames(30);
    // Closing a second time shows that whatever blocked the repeated press was lifted by the first
    // answer. The reply goes to the newest request, since the four rank requests are still open.
    panel->OnClose();
    http.AnswerLast("{}");
    Frames(2);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(SettingWindowTest, SquaresOnlyWhileThePanelLivesAndItsSwitchIsOn) {
    Platform::SeededRandom rng{5};
    const auto allSquares = [&rng] {
        // A single other shape among forty draws ends the check, so an unrestricted generator
        // passing by luck is next to impossible. The generator is captured by reference, so each
        // call continues the seeded sequence.
        for (int i = 0; i < 40; ++i)
            if (BlockShape::CreateShape(rng) != BlockShape::SHAPE_9_1) return false;
        return true;
    };
    EXPECT_FALSE(allSquares());
    TestController::OnShow(false);
    Frames(30);
    EXPECT_FALSE(allSquares()) << "the switch starts off";
    DebugPanel::instance->toggleBlock->OnSwitch(true);
    // Hiding leaves the panel object alive, so the switch still counts; only destroying it below
    // ends the effect.
    DebugPanel::instance->gameObject().SetActive(false);
    EXPECT_TRUE(allSquares()) << "a hidden panel keeps its switch";
    scene.Destroy(DebugPanel::instance->gameObject());
    // Destruction is deferred, so it is flushed here to have the instance pointer cleared before
    // it is checked.
    scene.FlushDestroyed();
    EXPECT_EQ(DebugPanel::instance, nullptr);
    EXPECT_FALSE(allSquares());
}

}  // namespace
