// The round's level progress on the real game screen: the bar between the trophies of today's
// level and the next, the level-up window half a second after the move that completes a level
// (once, for the final level), the treasure while the bar rises through the middle of a level
// from level 5 on, undo lowering the bar, the once-a-minute record celebration, the rank notices
// against today's boards, and the two windows themselves.
#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/localization/Localization.h"
#include "play/TheBlock.h"
#include "play/TheBlockManager.h"
#include "play/TrayDrag.h"
#include "progress/GameDayBestScore.h"
#include "progress/GameNoticeScoreDay.h"
#include "progress/GameNoticeScoreDayHighest.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "progress/LevelUp.h"
#include "progress/LevelUpController.h"
#include "progress/OpenTreasure.h"
#include "progress/OpenTreasureController.h"
#include "progress/PropsManager.h"
#include "progress/RewardWindowHooks.h"
#include "shell/GameController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Main::GameProgress;
using Modules::Game::Scripts::Game;
using Modules::Game::Scripts::GameController;
using Modules::LevelUp::Scripts::LevelUp;
using Modules::OpenTreasure::Scripts::OpenTreasure;
using Json = nlohmann::ordered_json;

/// The shell's stand-in frames plus the numerals the level-up window asks for.
std::shared_ptr<const Platform::SpriteAtlas> WithNumerals(const std::string& path) {
    auto base = Testing::StandInAtlas(path);
    std::vector<Platform::SpriteFrame> frames;
    for (std::size_t i = 0; i < base->spriteCount(); ++i) frames.push_back(base->frame(i));
    for (int v = 1; v <= 5; ++v) frames.push_back({std::to_string(v), 0, 0, 96, 96});
    return std::make_shared<const Platform::SpriteAtlas>(base->name(), 1000, 1000, std::move(frames));
}

// Fixture for tests that need the real game screen. The usual order is Begin to store a player and
// start the game, then Play to reach the game screen, then IncrScore and Frames to watch the bar.
// Tests that loop over day totals use NewRoundAt in place of Play.
class LevelProgressTest : public Testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Set after the base set-up and before any test builds a window, so this loader is the one
        // in force when the level-up window asks for its numerals.
        Platform::UIResourceLoadManager::SetAtlasLoader(WithNumerals);
    }

    /// A returning player whose stored day (12-23 on the game clock) stands at these values.
    void Begin(std::int64_t dayTotal, std::int64_t dayBest = 0, std::int64_t highest = 0) {
        // The guide flag and the stored scores go in before StartUp, so the game starts on them.
        // The all-time total is given the day's value, as if the player had scored on this day
        // only.
        FinishGuide();
        Keep("score", {{"score_total", dayTotal},
                       {"score_highest", highest},
                       {"score_day_highest", {{"date", "12-23"}, {"value", dayBest}}},
                       {"score_day_total", {{"date", "12-23"}, {"value", dayTotal}}}});
        StartUp();
    }
    void Play() {
        // The button is reached by its scene path, so StartUp must have brought up the main
        // screen. The 60 frames are one second of game time for the game screen to come in.
        Tap("Main(Clone)/BtnPlay");
        Frames(60);
    }
    /// A fresh game screen whose round starts from this stored day total.
    void NewRoundAt(std::int64_t dayTotal) {
        // The stored total changes between hiding the old screen and showing the new one, because
        // the bar takes its starting level from the archive when the screen is made. Writing it
        // after OnShow would leave the old level on the bar.
        GameController::OnHide(true);
        Frames(1);
        Main::ArchiveManager::archive["score"]["score_day_total"]["value"] = dayTotal;
        GameController::OnShow();
        Frames(2);
    }
    // Reads the instance afresh on every call, since NewRoundAt replaces the game screen. A
    // reference kept across that call could point at the old one. It needs a game screen to exist.
    GameProgress& Progress() { return *GameProgress::instance; }
    /// Drops the first tray piece on the first cell where it fits, through its own press.
    static void DropFirstPiece() {
        // Walks the 9 by 9 board row by row and takes the first fitting cell, so the same board
        // and piece give the same drop. If the piece fits nowhere, the function returns without a
        // drop; the caller that needs one checks RevokablePiece.
        TheBlockManager& manager = *TheBlockManager::Instance;
        TheBlock& piece = *manager.theBlocksScriptList.at(0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (!manager.Round().Game().IsFitBoardInPosition(x, y, piece.Shape(), piece.Rotation()))
                    continue;
                // One event object is moved along: pressed at the piece's own position, dragged to
                // the last point of the path that ToBoard works out for cell x, y, and released
                // there. Going through the pointer handlers makes it a real move that can be
                // undone.
                Platform::PointerEvent e;
                e.worldPosition = piece.gameObject().position().xy();
                piece.OnPointerDown(e);
                e.worldPosition = TrayDrag::ToBoard(piece, x, y).back().world;
                piece.OnDrag(e);
                piece.OnPointerUp(e);
                return;
            }
    }
    // A window that was never created counts as closed, and so does one whose parent is hidden,
    // because the whole chain of parents must be active.
    static bool Open(const Main::BaseBehaviour* window) {
        return window && window->gameObject().activeInHierarchy();
    }
    bool Active(const std::string& path) { return scene.FindActive(path) != nullptr; }
};

// Level 0 fills as if it began at -100 and ended at 500, so an empty day still shows some bar: 0
// gives 100/600 and 499 gives 599/600. From level 1 on, the fill is the share of the way between
// the two lines, and level 50 stays full.
TEST_F(LevelProgressTest, BarStartsAtTheDayTotalsLevel) {
    const struct {
        std::int64_t dayTotal;
        int level, next;
        float fill;
    } cases[] = {{0, 0, 1, 1.0f / 6}, {499, 0, 1, 599.0f / 600}, {3500, 6, 7, 0.5f}, {1000000, 50, 50, 1.0f}};
    // There is no Play here, because NewRoundAt brings up the game screen itself for each case.
    Begin(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayTotal);
        NewRoundAt(c.dayTotal);
        EXPECT_EQ(Progress().trophy1.level, c.level);
        EXPECT_EQ(Progress().trophy2.level, c.next);
        EXPECT_FLOAT_EQ(Progress().BarFill(), c.fill);
        EXPECT_FLOAT_EQ(Progress().bar->fillAmount(), c.fill);
        // The glow at the bar's end is shown only from a tenth full. The treasure below goes by
        // the next level: hidden while that is 5 or less, shown from 6 on, and still shown at
        // level 50.
        EXPECT_EQ(Active("Game(Clone)/Root/Top/Progress/BarEffect/ProgressEffect"), c.fill >= 0.1f);
        EXPECT_EQ(Active("Game(Clone)/Root/Top/Progress/Treasure"), c.next > 5);
        // The glow follows the end of a bar 692 units wide and centred on 0: an empty bar puts it
        // at -346, half full at 0 and full at 346.
        EXPECT_FLOAT_EQ(Progress().barEffect->localPosition().x, c.fill * 692 - 346);
    }
}

// One jump of the day total: the stored total, the points added in one go, the level the window
// must show, and the log line expected for the whole jump.
struct LevelUpCase {
    std::int64_t from;
    int by;
    int level;
    const char* log;
};

// Adds the case parameter to the fixture, so each jump runs as its own test with a fresh start
// instead of sharing a screen and a log with the others.
class LevelUpOpens : public LevelProgressTest, public ::testing::WithParamInterface<LevelUpCase> {};

// The window waits for the move to settle and names only the level finally reached. For 400 + 600
// the total passes 500 and lands on 1000, so one window shows level 2 and none shows level 1.
TEST_P(LevelUpOpens, HalfASecondAfterTheMoveOnceForItsFinalLevel) {
    const LevelUpCase c = GetParam();
    Begin(c.from);
    Play();
    // A drop that could still be undone, and its button.
    DropFirstPiece();
    // Checks that there is a piece to take back and shows the button. Without this, the later
    // checks that both are gone would pass even if a level-up cleared nothing.
    ASSERT_NE(TheBlockManager::Instance->RevokablePiece(), nullptr);
    Game::instance->ChangeRevokeButtonStatus(true);

    Progress().IncrScore(c.by);
    // 20 frames are a third of a second, before the window's half second. The 15 that follow bring
    // it to 35 frames, just past it, so the two checks bracket the delay.
    Frames(20);
    EXPECT_GE(Progress().trophy1.level, 1) << "the trophies move on while the bar passes 500";
    EXPECT_FALSE(Open(LevelUp::instance));
    Frames(15);
    ASSERT_TRUE(Open(LevelUp::instance));
    EXPECT_EQ(LevelUp::instance->trophy.level, c.level);
    // The full line pins the levels of the jump. The shorter text matches every level-up line, so
    // a count of 1 there rules out a second window for a level passed on the way.
    EXPECT_EQ(Logged(c.log), 1);
    EXPECT_EQ(Logged("Level Up"), 1);
    EXPECT_TRUE(Game::instance->OpenUIWindow());
    EXPECT_EQ(TheBlockManager::Instance->RevokablePiece(), nullptr) << "a completed level cannot be undone";
    EXPECT_FALSE(Active("Game(Clone)/Root/Btn_Revoke"));
    // A further second lets the bar finish its rise. The trophy must end on the same level the
    // window announced, and the end of the rise must not bring a second window.
    Frames(60);
    EXPECT_EQ(Progress().trophy1.level, c.level);
    EXPECT_EQ(Logged("Level Up"), 1);
}

// The three jumps cover a single level, two levels with the total landing exactly on a line, and
// several levels at once starting above level 0.
INSTANTIATE_TEST_SUITE_P(DayTotal, LevelUpOpens,
                         ::testing::Values(LevelUpCase{400, 300, 1, "Level Up 0 -> 1"},
                                           LevelUpCase{400, 600, 2, "Level Up 0 -> 2"},
                                           LevelUpCase{2900, 7000, 9, "Level Up 5 -> 9"}));

// A treasure belongs to the next level and opens when a gain carries the bar from below half to
// above it. 3400 + 200 passes 3500, the middle of level 6, so it is the treasure of level 7.
// Starting on the middle does not count as passing it.
TEST_F(LevelProgressTest, TreasureOpensOnlyWhileTheBarRisesThroughHalfWay) {
    const struct {
        std::int64_t from;
        int by;
        int treasureLevel;  // 0: none
    } cases[] = {
        {3400, 200, 7},   // level 6, through 3500
        {3500, 100, 0},   // already half full
        {2200, 100, 0},   // level 4: its next level is 5
        {2700, 100, 6},   // level 5: the first with a treasure
        {3600, -200, 0},  // an undo back through 3500
        {4100, -200, 0},  // an undo dropping below a line, onto level 6's upper half
    };
    // The last case is the subtle one: from 4100 to 3900 the score falls, yet the bar goes from
    // nearly empty on level 7 to nearly full on level 6. Comparing the two fills alone would take
    // that for a rise through half way.
    Begin(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        NewRoundAt(c.from);
        // Log and props carry over from case to case, so each one compares with its own starting
        // counts.
        const int before = Logged("OpenTreasure:");
        const int props = Main::PropsManager::GetRotatePropsCount();
        Progress().IncrScore(c.by);
        // 70 frames are a little over a second, enough for the bar to finish moving, so a treasure
        // that should not open has had its chance.
        Frames(70);
        if (c.treasureLevel == 0) {
            EXPECT_EQ(Logged("OpenTreasure:"), before);
            EXPECT_EQ(Main::PropsManager::GetRotatePropsCount(), props);
            continue;
        }
        EXPECT_EQ(Logged("OpenTreasure:"), before + 1);
        // An absolute count works here because each treasure level occurs only once in the table.
        EXPECT_EQ(Logged("OpenTreasure:" + std::to_string(c.treasureLevel)), 1);
        EXPECT_TRUE(Open(OpenTreasure::instance));
        EXPECT_EQ(Main::PropsManager::GetRotatePropsCount(), props + 1);
        // The window goes by itself after about four seconds. Waiting it out keeps it from still
        // being open when the next case expects none.
        Frames(240);
        EXPECT_FALSE(Open(OpenTreasure::instance));
    }
    EXPECT_EQ(Logged("Level Up"), 0);
}

// Level 1 runs from 500 to 1000, so 600 is 100/500 and 640 is 140/500. Taking the 40 points back
// must slide the bar down to where it was, with the round score at 0 and the level untouched.
TEST_F(LevelProgressTest, UndoLowersTheBarWithoutALevelUp) {
    Begin(600);
    Play();
    Progress().IncrScore(40);
    Frames(70);
    EXPECT_FLOAT_EQ(Progress().BarFill(), 140.0f / 500);
    Progress().IncrScore(-40);
    Frames(30);
    // Half a second in, the bar must lie strictly between the two ends, which shows that it slides
    // down instead of jumping.
    const float midway = Progress().BarFill();
    EXPECT_LT(midway, 140.0f / 500);
    EXPECT_GT(midway, 100.0f / 500);
    Frames(40);
    EXPECT_FLOAT_EQ(Progress().BarFill(), 100.0f / 500);
    EXPECT_EQ(Main::GameRoundScore::instance->GetScore(), 0);
    EXPECT_EQ(Main::GameDayBestScore::instance->GetScore(), 40) << "the day best is not lowered";
    EXPECT_EQ(Progress().trophy1.level, 1);
    EXPECT_FALSE(Open(LevelUp::instance));
    EXPECT_EQ(Logged("Level Up"), 0);
}

// Level 50 begins at 1000000 and has no level after it, so both trophies stay on 50. The first
// 5000 points go from 999000 to 1004000 and cross that line; the second 5000 have no line left to
// cross.
TEST_F(LevelProgressTest, LevelFiftyKeepsAFullBarAndNeverLevelsUp) {
    Begin(999000);
    Play();
    Progress().IncrScore(5000);
    Frames(100);
    EXPECT_EQ(Progress().trophy1.level, 50);
    EXPECT_EQ(Progress().trophy2.level, 50);
    EXPECT_FLOAT_EQ(Progress().BarFill(), 1.0f);
    EXPECT_EQ(Logged("Level Up"), 1) << "49 -> 50 only";
    // Closed by hand, so that an open window at the end could only come from the second gain.
    LevelUp::instance->OnClose();
    Progress().IncrScore(5000);
    Frames(100);
    EXPECT_EQ(Logged("Level Up"), 1);
    EXPECT_FALSE(Open(LevelUp::instance));
}

TEST_F(LevelProgressTest, CelebrationNeedsAnEarlierDayBestAndWaitsAMinute) {
    const char* best = "Game(Clone)/Root/Top/BestRecord";
    const char* record = "Game(Clone)/Root/Top/NewRecord";
    {
        SCOPED_TRACE("a day without an earlier best, even with a new all-time best");
        // The day best is 0 and the all-time best 100, so a round of 150 beats both. Still nothing
        // shows, because a day's first score has no earlier day best to beat.
        Begin(0, 0, 100);
        Play();
        Progress().IncrScore(150);
        Frames(2);
        EXPECT_EQ(Main::GameDayBestScore::instance->GetScore(), 150);
        EXPECT_FALSE(Active(best));
        EXPECT_FALSE(Active(record));
    }
    GameController::OnHide(true);
    Frames(1);
    // Both bests are stored while the screen is away, because the new screen compares with what it
    // reads when it is made. 100 and 1000 lie far enough apart to beat the day best alone first.
    Main::ArchiveManager::archive["score"]["score_day_highest"]["value"] = 100;
    Main::ArchiveManager::archive["score"]["score_highest"] = 1000;
    GameController::OnShow();
    Frames(2);
    Progress().IncrScore(90);
    EXPECT_FALSE(Active(best)) << "not above the day best yet";
    // The round now stands at 110: above the day best of 100 but below the all-time 1000, so the
    // smaller celebration shows. It comes within the call, without a frame passing.
    Progress().IncrScore(20);
    EXPECT_TRUE(Active(best));
    EXPECT_FALSE(Active(record));
    Frames(185);
    EXPECT_FALSE(Active(best)) << "hidden after 3 s";
    Progress().IncrScore(500);
    Frames(2);
    EXPECT_FALSE(Active(record)) << "the first celebration was less than a minute ago";
    // 3600 frames are 60 seconds, on top of those already run, so the minute's wait is over before
    // the next gain.
    Frames(3600);
    // The round reaches 90 + 20 + 500 + 500 = 1110, above the all-time 1000. Only the all-time
    // celebration shows then, not both.
    Progress().IncrScore(500);
    EXPECT_TRUE(Active(record)) << "above the all-time best read when the screen was made";
    EXPECT_FALSE(Active(best));
}

// ----- rank notices -----

Json Board(std::initializer_list<std::int64_t> scores) {
    // Builds a leaderboard in the form of the cached ones, in the order given. The names are all
    // alike because the notices compare scores only.
    Json list = Json::array();
    for (auto s : scores) list.push_back({{"score", s}, {"user", {{"username", "p"}}}});
    return list;
}

TEST_F(LevelProgressTest, RankNoticeAnnouncesEachPlaceGainedOnTodaysBest) {
    // The stored day best of 100 matches the player's own entry, fifth on the board. Board and
    // rank are set before Play, since the notice takes its starting rank when the screen is made.
    Begin(0, 100);
    Main::RankManager::scoreDayHighestRank = Board({900, 700, 500, 300, 100});
    Main::RankManager::scoreDayHighestMyRank = 5;
    Play();
    auto* notice = Main::GameNoticeScoreDayHighest::instance;
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->initRank, 5);
    const std::string title = Main::Localization::T("rank-title-score-day-highest");

    Progress().IncrScore(250);
    EXPECT_FALSE(notice->gameObject().activeSelf()) << "250 does not beat rank 4's 300";
    Progress().IncrScore(51);  // 301
    ASSERT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->textNewRank->text(), "4");
    EXPECT_EQ(notice->textNewRankUp->text(), title + " + 1");
    EXPECT_EQ(notice->trophy.level, 0) << "301 is level 0 on the day-total lines";
    EXPECT_FLOAT_EQ(notice->gameObject().localPosition().x, 1100);
    // The notice starts at x 1100 and slides in to 660 within about a second.
    Frames(62);
    EXPECT_FLOAT_EQ(notice->gameObject().localPosition().x, 660);
    Frames(60);
    EXPECT_TRUE(notice->gameObject().activeSelf());
    Progress().IncrScore(400);  // 701 beats 700 and 500: one place further only
    EXPECT_EQ(notice->textNewRank->text(), "3");
    // The gain is counted from the rank the round began with, 5 to 3, and not from the last
    // notice, so the second one says 2 although it moved one place.
    EXPECT_EQ(notice->textNewRankUp->text(), title + " + 2");
    EXPECT_FLOAT_EQ(notice->gameObject().localPosition().x, 1100) << "slides in again";
    // 62 + 60 + 70 frames are 3.2 seconds after the first showing but only 1.2 after the second,
    // so the notice can only have been hidden by the first one's timer.
    Frames(70);
    EXPECT_FALSE(notice->gameObject().activeSelf()) << "the first showing's timer still hides it";
    EXPECT_EQ(Main::GameNoticeScoreDay::instance->gameObject().activeSelf(), false) << "not on that board";
}

TEST_F(LevelProgressTest, RankNoticeOfTodaysTotalAddsTheStoredTotal) {
    // The day board compares the stored 1000 plus the round's 200. That beats 1150 but not 1250,
    // so rank 4 becomes 3. On the other board 200 would beat 150, but a rank of 0 means there is
    // no place to move up from.
    Begin(1000, 150);
    Main::RankManager::scoreDayTotalRank = Board({2000, 1250, 1150, 1000});
    Main::RankManager::scoreDayTotalMyRank = 4;
    Main::RankManager::scoreDayHighestRank = Board({9000, 150});
    Main::RankManager::scoreDayHighestMyRank = 0;  // not on the fetched page
    Play();
    auto* day = Main::GameNoticeScoreDay::instance;
    Progress().IncrScore(200);  // a day total of 1200 if the round ended now
    ASSERT_TRUE(day->gameObject().activeSelf());
    EXPECT_EQ(day->textNewRank->text(), "3");
    EXPECT_EQ(day->textNewRankUp->text(), Main::Localization::T("rank-title-score-day-total") + " + 1");
    EXPECT_EQ(day->trophy.level, 2) << "the level of 1200 on the day-total lines";
    EXPECT_FALSE(Main::GameNoticeScoreDayHighest::instance->gameObject().activeSelf())
        << "unranked: no notice";
}

// ----- the windows -----

TEST_F(LevelProgressTest, LevelUpShowsTierStepAndItsOwnSparkle) {
    // Every five levels make a tier: the tier is (level - 1) / 5 + 1 and the step (level - 1) % 5
    // + 1. Level 27 gives 26 / 5 + 1 = 6 and 26 % 5 + 1 = 2.
    Begin(0);
    Play();
    const struct {
        int level, tier, step;
    } cases[] = {{1, 1, 1}, {5, 1, 5}, {6, 2, 1}, {27, 6, 2}, {50, 10, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Modules::LevelUp::Scripts::LevelUpController::OnShow(c.level);
        ASSERT_TRUE(Open(LevelUp::instance));
        LevelUp& w = *LevelUp::instance;
        EXPECT_EQ(w.textLevel->text(), Main::Localization::T("level-" + std::to_string(c.tier)));
        EXPECT_EQ(w.imageRoman->sprite().name(), std::to_string(c.step));
        EXPECT_EQ(w.trophy.level, c.level);
        ASSERT_EQ(w.listParticles.size(), 10u);
        // The list holds one particle object per tier, starting at index 0. Looking at all ten
        // also catches one left on from the case before.
        for (int t = 1; t <= 10; ++t) EXPECT_EQ(w.listParticles[t - 1]->activeSelf(), t == c.tier) << t;
        w.OnClose();
    }
}

TEST_F(LevelProgressTest, ClosingTheLevelUpBringsTheSettingsHintUntilItIsAnswered) {
    Begin(0);
    Play();
    int raised = 0;
    // The hook is global and the lambda holds a reference to a local counter, so it must be
    // cleared at the end of the test or a later close would write to a variable that is gone.
    Main::RewardWindowHooks::onLevelUpClosed = [&raised] { ++raised; };
    Modules::LevelUp::Scripts::LevelUpController::OnShow(3);
    Frames(30);  // the panel scales in
    Tap("LevelUp(Clone)/Main/BtnClose");
    EXPECT_FALSE(Open(LevelUp::instance));
    EXPECT_FALSE(Game::instance->OpenUIWindow());
    EXPECT_EQ(raised, 1);
    // Once this flag is stored, closing the window no longer raises the hook, so the count stays
    // at 1.
    Main::ArchiveValue::SetBool({"newbie", "guide_displaylevel"}, true);
    Modules::LevelUp::Scripts::LevelUpController::OnShow(3);
    LevelUp::instance->OnClose();
    EXPECT_EQ(raised, 1);
    Main::RewardWindowHooks::onLevelUpClosed = nullptr;
}

TEST_F(LevelProgressTest, TreasureShowsItsPropLateAndGoesByItself) {
    Begin(0);
    Play();
    const int props = Main::PropsManager::GetRotatePropsCount();
    Modules::OpenTreasure::Scripts::OpenTreasureController::OnShow(7);
    ASSERT_TRUE(Open(OpenTreasure::instance));
    OpenTreasure& w = *OpenTreasure::instance;
    EXPECT_EQ(Logged("OpenTreasure:7"), 1);
    EXPECT_EQ(Main::PropsManager::GetRotatePropsCount(), props + 1) << "the prop is the player's at once";
    EXPECT_EQ(w.textPropCount->text(), "");
    // The prop text appears about two seconds after opening: empty at frame 110, "X1" at 125. The
    // window goes at about four: still open at frame 235, hidden at 250.
    Frames(110);
    EXPECT_EQ(w.textPropCount->text(), "");
    Frames(15);
    EXPECT_EQ(w.textPropCount->text(), "X1");
    Frames(110);
    EXPECT_TRUE(Open(&w));
    Frames(15);
    EXPECT_FALSE(Open(&w));

    // A second opening closed by hand after one frame. Hiding does not destroy the window, so w
    // stays valid, and the prop given on opening is kept: two openings, two props.
    Modules::OpenTreasure::Scripts::OpenTreasureController::OnShow(8);
    Frames(1);
    Tap("OpenTreasure(Clone)/Main/BtnClose");
    EXPECT_FALSE(Open(&w)) << "the button hides it at once";
    Frames(130);
    EXPECT_EQ(w.textPropCount->text(), "X1") << "its timers still run";
    EXPECT_EQ(Main::PropsManager::GetRotatePropsCount(), props + 2);
}

}  // namespace

namespace {

// The result is the place, counted from 1, of the last entry above the player's rank that the
// score strictly beats, or 0 if there is none. With rank 4 and 701 the entries above are 900, 700
// and 500; 700 and 500 are beaten, and the later one gives 3.
TEST(RankScan, LastEntryAboveThePlayerThatTheScoreBeats) {
    const struct {
        std::vector<std::int64_t> board;
        std::int32_t current;
        std::int64_t score;
        std::int32_t rank;
    } cases[] = {
        {{900, 700, 500, 300, 100}, 5, 301, 4},
        {{900, 700, 500, 300, 100}, 5, 300, 0},   // equal does not pass
        {{900, 700, 500, 300, 100}, 5, 5000, 4},  // beating rank 1 at once still moves one place
        {{900, 700, 500, 300, 100}, 4, 701, 3},
        {{900, 700, 500, 300, 100}, 1, 5000, 0},  // nobody above
        {{900, 700}, 5, 800, 2},                  // a list shorter than the rank
        {{100, 900, 800}, 4, 850, 3},             // out of order: the scan does not stop at a hit
        {{}, 3, 100, 0},
    };
    // The scan works on a plain list of scores, so these cases need no screen, archive or cached
    // board.
    for (const auto& c : cases)
        EXPECT_EQ(Main::GameNoticeScore::ScanRank(c.board, c.current, c.score), c.rank)
            << c.current << " " << c.score;
}

}  // namespace
