// The round score on a live scene: the value moves at once while its text counts up over one
// second, overlapping count-ups end on the true score, undo counts down, and the round's
// progress starts a round on the game clock's day.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Text.h"
#include "progress/GameProgress.h"
#include "progress/GameRoundScore.h"
#include "progress/Helper.h"
#include "tests/progress/ArchiveFixture.h"

namespace {

using namespace Platform;
using Main::GameProgress;
using Main::GameRoundScore;

// Puts a score display and a round's progress on one screen object, after the archive is loaded.
// The display needs its textScore before Initialize, which writes the first "0". The three
// pointers are borrowed from the scene and end with the screen object.
class GameRoundScoreTest : public Testing::ArchiveFixture {
protected:
    GameRoundScoreTest() {
        Load();
        GameObject& screen = scene.CreateObject("Top");
        text = &screen.CreateChild("TextScore").AddComponent<Text>();
        round = &screen.AddComponent<GameRoundScore>();
        round->textScore = text;
        progress = &screen.AddComponent<GameProgress>();
    }
    // A frame lasts 1/60 second, so 60 of them make up one full count-up. The tests run some more
    // than that before they read the final text.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
    }

    Scene scene;
    Text* text = nullptr;
    GameRoundScore* round = nullptr;
    GameProgress* progress = nullptr;
};

TEST_F(GameRoundScoreTest, ScoreMovesAtOnceWhileTheTextCountsUp) {
    round->Initialize();
    EXPECT_EQ(text->text(), "0");
    round->IncrScore(240);
    EXPECT_EQ(round->GetScore(), 240);
    Frames(20);
    const long shown = std::stol(text->text());
    // After 20 frames a third of the second has passed. The bounds only ask for something between
    // start and end, which leaves the curve of the count open.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 240);
    Frames(45);
    EXPECT_EQ(text->text(), "240");
}

// The three counts start at frames 0, 10 and 20 and would end at 60, 70 and 80. The 90 frames run
// here outlast all of them, and 100 + 36 - 36 leaves 100.
TEST_F(GameRoundScoreTest, OverlappingAndUndoneCountsEndOnTheTrueScore) {
    round->Initialize();
    round->IncrScore(100);
    Frames(10);
    round->IncrScore(36);  // the second count starts from 100, not from what is shown
    Frames(10);
    round->IncrScore(-36);  // undo of the last move
    Frames(70);
    EXPECT_EQ(round->GetScore(), 100);
    EXPECT_EQ(text->text(), "100");
}

// Halves go to the even neighbour: 2.5 gives 2 where rounding away from zero would give 3. The
// value 1234567 is below 2^24, so a float holds it exactly.
TEST_F(GameRoundScoreTest, TweenedValuesRoundHalvesToEven) {
    const std::pair<float, std::int64_t> cases[] = {
        {2.5f, 2}, {3.5f, 4}, {7.49f, 7}, {-1.5f, -2}, {1234567.0f, 1234567}};
    for (auto [value, expected] : cases) EXPECT_EQ(GameRoundScore::RoundTweened(value), expected) << value;
}

TEST_F(GameRoundScoreTest, LargeScoresUseTheShortForm) {
    round->Initialize();
    round->IncrScore(1234567);
    // 65 frames take the count past its end. The text then is cut, not rounded, after one decimal:
    // 1234.567 thousand shows as 1234.5K.
    Frames(65);
    EXPECT_EQ(text->text(), "1234.5K");
}

TEST_F(GameRoundScoreTest, ProgressStartsARoundAndForwardsEveryChange) {
    // 04:00 UTC for a domestic player is 12:00 on 23 December.
    Main::ArchiveManager::archive["score"]["score_day_total"] = {{"date", "12-23"}, {"value", 500}};
    // Points left over from before the round; Initialize must clear them, as the score of 0 below
    // shows.
    round->IncrScore(70);
    progress->Initialize();
    EXPECT_EQ(progress->roundDate, "2026-12-23");
    EXPECT_EQ(round->GetScore(), 0);
    EXPECT_FLOAT_EQ(progress->roundScoreDayTotal, 500.0f);
    progress->IncrScore(40);
    progress->IncrScore(-40);
    // The three changes leave 40 - 40 + 25 = 25 on the display, and the day total moves from 500
    // to 525 once its tweens have run.
    progress->IncrScore(25);
    EXPECT_EQ(round->GetScore(), 25);
    Frames(70);  // the bar's day total follows its tweens
    EXPECT_FLOAT_EQ(progress->roundScoreDayTotal, 525.0f);
    EXPECT_EQ(progress->startTimestamp, clock.UnixSeconds());
}

TEST_F(GameRoundScoreTest, TheDisplayShowsTheScoreTheRoundGivesNotItsOwnSum) {
    progress->Initialize();
    round->IncrScore(70);  // a display that went its own way
    // The second argument is the round's own score. The display takes it over and shows 30, where
    // adding to its 70 would have shown 100.
    progress->IncrScore(30, 30);
    EXPECT_EQ(round->GetScore(), 30);
    Frames(70);
    EXPECT_EQ(text->text(), "30");
    EXPECT_FLOAT_EQ(progress->roundScoreDayTotal, 30.0f) << "the bar moves by the move's points";
}

TEST_F(GameRoundScoreTest, InstancesFollowTheScreen) {
    EXPECT_EQ(GameRoundScore::instance, round);
    EXPECT_EQ(GameProgress::instance, progress);
    scene.Destroy(*scene.Find("Top"));
    // A frame is run before the check, so the destruction can take effect. From here on only the
    // static instances may be read, since round and progress point to components of the destroyed
    // object.
    Frames(1);
    EXPECT_EQ(GameRoundScore::instance, nullptr);
    EXPECT_EQ(GameProgress::instance, nullptr);
}

}  // namespace

namespace {

// A complete mark is removed wherever it stands, even when that leaves an empty name; the one
// without its closing bracket stays.
TEST(HelperObjects, RePlaceNameStripsEveryCloneMark) {
    const std::pair<const char*, const char*> cases[] = {{"Main(Clone)", "Main"},
                                                         {"SHAPE_3_1(Clone)(Clone)", "SHAPE_3_1"},
                                                         {"Top", "Top"},
                                                         {"(Clone)", ""},
                                                         {"A(Clone)B(Clone", "AB(Clone"}};
    for (auto [given, expected] : cases) {
        Platform::GameObject o(given);
        Main::Helper::RePlaceName(o);
        EXPECT_EQ(o.name(), expected) << given;
    }
    Platform::GameObject o("Holder");
    auto& first = Main::Helper::GetOrAddComponent<Main::GameRoundScore>(o);
    // Equal addresses mean that the second call found the component of the first and added no
    // other.
    EXPECT_EQ(&Main::Helper::GetOrAddComponent<Main::GameRoundScore>(o), &first);
}

}  // namespace
