// The game-end screen over a real round: the booking of every showing into the records (so a
// revived round counts at both ends), the celebration only at the final end, the rating prompt,
// the day-total place from the backend, and home, restart and revive with their confirmation
// and advertisements.
#include "engine/Text.h"
#include "play/TheBlockManager.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "shell/BoardPreview.h"
#include "shell/Confirm.h"
#include "shell/GameController.h"
#include "shell/GameEnd.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Modules::Game::Scripts::BoardPreview;
using Modules::Game::Scripts::Game;
using Modules::Game::Scripts::GameEnd;
using Modules::Game::Scripts::GameEndController;

// Drives the game-end screen through real taps on a real round. The rounds are ended by force: the
// helpers fill the board instead of playing it out, so a test picks the points and the duration
// and everything after that runs as in the game.
class GameEndTest : public Testing::ShellFixture {
protected:
    /// A returning player's round on screen, its three pieces in the tray.
    void StartRound() {
        FinishGuide();
        StartUp();
        Modules::Game::Scripts::GameController::OnShow();
        Frames(60);
        ASSERT_NE(TheBlockManager::Instance, nullptr);
    }
    /// The round scores points, then no piece fits any more: the screen opens a second later.
    void EndRound(int points, int seconds = 95) {
        // The clock is moved before the round is ended, so the logged duration includes these
        // seconds. A second call in the same test adds to the first.
        clock.AdvanceMilliseconds(seconds * 1000);
        ::Main::GameProgress::instance->IncrScore(points);
        Modules::BlockGame::Scripts::BoardGrid full;
        for (auto& row : full) row.fill(1);
        // The round the screens read holds the same board and the points.
        TheBlockManager& manager = *TheBlockManager::Instance;
        // A reference into the manager, read while the arguments are built and before
        // ContinueRound takes the new state. Tray, streak, spent revival and rotate mode are
        // carried over, so only the board and the score change. Carrying RevivalSpent matters
        // most: without it a revived round would be offered a second revival.
        const auto& round = manager.Round();
        manager.ContinueRound(Modules::Round::Scripts::RoundState::Restore(
            full, round.Tray(), std::nullopt, round.Score() + points, round.Streak(), round.RevivalSpent(),
            round.RotateMode()));
        // With every cell taken none of the tray's pieces can be placed, so this check ends the
        // round. The 65 frames that follow outlast the delay before the screen opens.
        TheBlockManager::Instance->CheckGameIsOver();
        Frames(65);
        ASSERT_TRUE(Shown());
    }
    // The instance outlives a closed screen, so a non-null pointer alone does not mean that the
    // player sees it.
    bool Shown() const { return GameEnd::instance && GameEnd::instance->gameObject().activeSelf(); }
    /// The label and the place as drawn: one centred line, the label first, then the place.
    void ExpectPlaceAfterItsLabel() const {
        const Platform::Text& label = *GameEnd::instance->rankingLabel->GetComponent<Platform::Text>();
        const Platform::Text& place = *GameEnd::instance->textRanking;
        const Platform::TextMetrics& metrics = scene.textMetrics();
        // The left edge of the rectangle is where the text starts only because it is left-aligned,
        // which is why the alignment is checked first. Adding the measured width then gives where
        // the drawn text ends, whatever the width of the rectangle.
        auto left = [](const Platform::Text& t) {
            EXPECT_EQ(t.alignment, Platform::TextAnchor::MIDDLE_LEFT);
            return t.gameObject().localPosition().x + t.gameObject().RectMin().x;
        };
        const float labelEnd = left(label) + metrics.Width(label.text(), label.fontSize, label.bold);
        const float placeEnd = left(place) + metrics.Width(place.text(), place.fontSize, place.bold);
        EXPECT_GE(left(place) - labelEnd, 10.0f) << label.text() << " runs into " << place.text();
        // A line centred on x = 0 has ends that cancel out: from -120 to 120 the sum is 0. One
        // unit is allowed for rounding.
        EXPECT_NEAR(left(label) + placeEnd, 0.0f, 1.0f) << "the line is centred";
        EXPECT_EQ(label.gameObject().localPosition().y, place.gameObject().localPosition().y);
        EXPECT_TRUE(label.gameObject().activeSelf());
    }
    // Reads a score from the live archive, not from the saved copy that Stored() gives. Some
    // records are plain numbers and others are objects holding the number under "value", and both
    // forms are accepted.
    std::int64_t Record(const char* key) const {
        const auto& v = ::Main::ArchiveManager::archive["score"][key];
        return v.is_object() ? v["value"].get<std::int64_t>() : v.get<std::int64_t>();
    }
};

// Each showing books the round's whole score so far, not just the points since the last one. The
// totals therefore become 800 + 1000 = 1800, while the highest scores take the larger showing,
// 1000.
TEST_F(GameEndTest, ARevivedRoundIsBookedAtBothEndsAndCelebratesOnlyAtTheLast) {
    StartRound();
    EndRound(800);
    EXPECT_EQ(GameEnd::instance->textScore->text(), "800");
    EXPECT_TRUE(GameEnd::instance->buttonResurgence->activeSelf());
    EXPECT_FALSE(GameEnd::instance->newRecord->activeSelf()) << "the revival is still on offer";
    EXPECT_EQ(Record("score_total"), 800);
    EXPECT_EQ(Stored()["score"]["score_total"], 800) << "saved at once";
    EXPECT_EQ(Logged("GameLogEvent:tarn_game_end_first:{\"duration\":95}"), 1);
    ASSERT_TRUE(BoardPreview::Instance && BoardPreview::Instance->gameObject().activeSelf());

    Tap("GameEnd(Clone)/Main/BtnResurgence");
    EXPECT_FALSE(Shown()) << "the desktop video succeeds at once";
    EXPECT_FALSE(BoardPreview::Instance->gameObject().activeSelf());
    // The revived round must be playable again, so no window may be left counted as open.
    EXPECT_FALSE(Game::instance->OpenUIWindow());

    Frames(60);
    EndRound(200);
    EXPECT_EQ(GameEnd::instance->textScore->text(), "1000");
    // The revival was spent in the first half, so the button is gone, and this end is the final
    // one that may celebrate.
    EXPECT_FALSE(GameEnd::instance->buttonResurgence->activeInHierarchy());
    EXPECT_TRUE(GameEnd::instance->newRecord->activeInHierarchy());
    EXPECT_EQ(Record("score_total"), 1800);
    EXPECT_EQ(Record("score_day_total"), 1800);
    EXPECT_EQ(Record("score_highest"), 1000);
    EXPECT_EQ(Record("score_day_highest"), 1000);
    EXPECT_EQ(Stored()["score"]["score_total"], 1800);
    // 95 seconds before the first end and 95 more before the second make 190.
    EXPECT_EQ(Logged("GameLogEvent:tarn_game_end_second:{\"duration\":190}"), 1) << "from the round's start";
}

TEST_F(GameEndTest, ACancelledRestartChangesNothingAndAConfirmedOneStartsAFreshRound) {
    StartRound();
    EndRound(300);
    // Kept to tell the same round from a new one: the cancel must leave both objects in place, and
    // the confirm must replace the screen.
    Game* round = Game::instance;
    TheBlockManager* manager = TheBlockManager::Instance;

    Tap("GameEnd(Clone)/Main/BtnRestart");
    ASSERT_TRUE(Modules::Confirm::Scripts::Confirm::instance->gameObject().activeSelf());
    EXPECT_EQ(Modules::Confirm::Scripts::Confirm::instance->content->text(),
              ::Main::Localization::T("confirm-restart"));
    Frames(30);
    Tap("Confirm(Clone)/Main/BtnCancel");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Game::instance, round);
    EXPECT_EQ(TheBlockManager::Instance, manager);
    EXPECT_EQ(Logged("展示插屏"), 0);
    EXPECT_EQ(Record("score_total"), 300);

    // The second attempt starts from the state that the cancel left, so it also shows that a
    // cancelled dialog can be opened again.
    Tap("GameEnd(Clone)/Main/BtnRestart");
    Frames(30);
    Tap("Confirm(Clone)/Main/BtnConfirm");
    EXPECT_EQ(Logged("展示插屏"), 1);
    EXPECT_EQ(Logged("CallNative_gameShowInterstitialAd"), 0) << "desktop: nothing reaches a host";
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(BoardPreview::Instance->gameObject().activeSelf());
    Frames(60);
    ASSERT_NE(Game::instance, nullptr);
    EXPECT_NE(Game::instance, round);
    ASSERT_NE(TheBlockManager::Instance, nullptr);
    EXPECT_FALSE(TheBlockManager::Instance->Round().RevivalSpent());
    EXPECT_EQ(TheBlockManager::Instance->theBlocksScriptList.size(), 3u);
    EXPECT_EQ(::Main::GameRoundScore::instance->score, 0);
    EXPECT_FALSE(Game::instance->OpenUIWindow());
    EXPECT_EQ(Record("score_total"), 300) << "booked once";
}

TEST_F(GameEndTest, HomeLeavesTheRoundForTheMenu) {
    StartRound();
    EndRound(10);
    Tap("GameEnd(Clone)/Main/BtnHome");
    EXPECT_EQ(Logged("展示插屏"), 1);
    EXPECT_FALSE(Shown());
    // The round's objects are checked only after a frame has passed, since discarding the screen
    // is not expected to clear the instances at once.
    Frames(1);
    EXPECT_EQ(Game::instance, nullptr);
    EXPECT_EQ(TheBlockManager::Instance, nullptr);
    EXPECT_NE(scene.FindActive("Main(Clone)"), nullptr);
}

// A best score before and after a round, with the number of prompts the step must bring.
struct RateCase {
    std::int64_t before, after;
    int prompts;
};

// Reaching 5000 exactly counts (4999 to 5000), and starting from it does not count again (5000 to
// 9000). A jump over several thresholds, as from 4900 to 10100, still prompts once. From 20000 up
// nothing is left to cross.
TEST_F(GameEndTest, TheRatingPromptComesOnceForTheFirstThresholdCrossed) {
    // RateCheck is called on the screen's instance, so the screen has to be shown first; no round
    // is needed.
    GameEndController::OnShow(true);
    const RateCase cases[] = {
        {4900, 10100, 1}, {0, 4999, 0}, {4999, 5000, 1}, {5000, 9000, 0}, {9999, 25000, 1}, {20000, 90000, 0},
    };
    for (const RateCase& c : cases) {
        // Logged counts over the whole log, so each case starts with an empty one.
        log.entries.clear();
        GameEnd::instance->RateCheck(c.before, c.after);
        EXPECT_EQ(Logged("RATE APP"), c.prompts) << c.before << " -> " << c.after;
    }
}

// The answers to the upload and to the day-total request, and the place that must then be drawn.
struct RankCase {
    const char* upload;
    const char* board;  // nullptr: no fetch expected
    const char* text;
};

TEST_F(GameEndTest, ThePlaceTodayComesFromTheBackendOnceBothRequestsAnswer) {
    Testing::Env::uid = 5;  // logged in: the upload goes at once
    const RankCase cases[] = {
        {R"({"result":"ok"})", R"({"rank_data":[],"user_rank":7})", "7"},
        {R"({"result":"ok"})", R"({"rank_data":[],"user_rank":0})", "100+"},
        {R"({"result":"ok"})", "", ""},
        {"", nullptr, ""},
    };
    for (const RankCase& c : cases) {
        http.sent.clear();
        GameEndController::OnShow(false);
        Frames(1);
        ASSERT_EQ(http.sent.size(), 1u) << "the upload goes first";
        // No place may be shown before the answers are in. From the second case on this also
        // catches one left over from the case before, such as the 7.
        EXPECT_EQ(GameEnd::instance->textRanking->text(), "");
        http.Answer(0, c.upload);
        Frames(1);
        if (!c.board) {
            EXPECT_EQ(http.sent.size(), 1u);
            continue;
        }
        // The upload and four ranking requests, which are sent only after the upload has been
        // answered.
        ASSERT_EQ(http.sent.size(), 5u);
        // Zero can stand for "not found" because index 0 is the upload. Searching by rank_key
        // keeps the test independent of the order in which the rankings are requested.
        std::size_t dayTotal = 0;
        for (std::size_t i = 1; i < http.sent.size(); ++i)
            if (http.Param(i, "rank_key") == "today_sum_score") dayTotal = i;
        ASSERT_NE(dayTotal, 0u);
        http.Answer(dayTotal, c.board);
        Frames(1);
        EXPECT_EQ(GameEnd::instance->textRanking->text(), c.text) << c.board;
        if (*c.text) ExpectPlaceAfterItsLabel();
    }
}

// The label's width changes with the language, so the layout is measured again with the English
// label and a five-digit place. It also shows that a place beyond 100 is drawn as it is; "100+" is
// for a rank of 0.
TEST_F(GameEndTest, TheEnglishPlaceFollowsItsLabel) {
    Testing::Env::uid = 5;  // logged in: the upload goes at once
    Testing::Env::SetOversea(true);
    GameEndController::OnShow(false);
    Frames(1);
    http.Answer(0, R"({"result":"ok"})");
    Frames(1);
    for (std::size_t i = 1; i < http.sent.size(); ++i)
        if (http.Param(i, "rank_key") == "today_sum_score")
            http.Answer(i, R"({"rank_data":[],"user_rank":12345})");
    Frames(1);
    ASSERT_EQ(GameEnd::instance->textRanking->text(), "12345");
    EXPECT_EQ(GameEnd::instance->rankingLabel->GetComponent<Platform::Text>()->text(), "Your place today");
    ExpectPlaceAfterItsLabel();
}

}  // namespace
