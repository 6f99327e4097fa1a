// What a scoring move sounds and looks like: the combo and encouragement sound pair by count,
// and the material level of the combo and streak bursts.
#include "engine/Text.h"
#include "platform/Accessibility.h"
#include "platform/StringFormat.h"
#include "platform/localization/Localization.h"
#include "play/CombEffect.h"
#include "play/ScoreTips.h"
#include "tests/play/PlayFixture.h"

namespace {

// The first two suites hand the round's manager or one of its burst effects a bare count and read
// back what it chose, so no piece is moved. The later tests drag real pieces from the tray and
// check what the player then sees or hears. StartRound comes first throughout, since the manager,
// its effects and the tray pieces are used straight after it.
struct SoundCase {
    int count;
    Main::AUDIO_LIST combo, encouragement;
};

class SoundTest : public PlayFixture, public ::testing::WithParamInterface<SoundCase> {};

// The number in the combo sound's name runs one ahead of the count until the cap: 1 gives
// COMBO_HIT_02 and 5 gives COMBO_HIT_06. The row for 9 must match the row for 5.
TEST_P(SoundTest, ThePairFollowsTheCountAndStopsGrowingAtFive) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    // The call hands nothing back here; its choice is left in the manager's two audio fields,
    // which are read next.
    manager->GetCombAndEncouragementAudio(GetParam().count);
    EXPECT_EQ(manager->combAudio, GetParam().combo);
    EXPECT_EQ(manager->encouragementAudio, GetParam().encouragement);
}

INSTANTIATE_TEST_SUITE_P(Feedback, SoundTest,
                         ::testing::Values(SoundCase{1, Main::COMBO_HIT_02, Main::GOOD},
                                           SoundCase{2, Main::COMBO_HIT_03, Main::GREAT},
                                           SoundCase{3, Main::COMBO_HIT_04, Main::LOVELY},
                                           SoundCase{4, Main::COMBO_HIT_05, Main::SUPER},
                                           SoundCase{5, Main::COMBO_HIT_06, Main::FANTASTIC},
                                           SoundCase{9, Main::COMBO_HIT_06, Main::FANTASTIC}));

struct LevelCase {
    int count;
    bool streak;
    // An index into continuousMaterials, one less than the count: 4 gives 3, while 12 would give
    // 11 and is held at 5.
    int level;  // -1: nothing shown
};

class LevelTest : public PlayFixture, public ::testing::WithParamInterface<LevelCase> {};

// Streaks use the same count-minus-one rule as combos but start later, so a streak of 2 opens at
// level 1, not 0.
TEST_P(LevelTest, ComboShowsFromOneStreakFromTwoAndBothCapAtTheLastMaterial) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    // Slot 0 holds the combo effect and slot 1 the streak effect.
    CombEffect* effect = manager->combOrStreakEffectList.at(GetParam().streak ? 1 : 0);
    ASSERT_NE(effect, nullptr);
    // Six materials make 5 the last index, which the rows for 12 and 40 rely on.
    ASSERT_EQ(effect->continuousMaterials.size(), 6u);
    effect->Show(GetParam().count, GetParam().streak);
    EXPECT_EQ(effect->lastLevel(), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Feedback, LevelTest,
                         ::testing::Values(LevelCase{0, false, -1}, LevelCase{1, false, 0},
                                           LevelCase{4, false, 3}, LevelCase{12, false, 5},
                                           LevelCase{1, true, -1}, LevelCase{2, true, 1},
                                           LevelCase{40, true, 5}));

}  // namespace

TEST_F(PlayFixture, ADropThatClearsNothingStillShowsItsScoreButNoBurst) {
    StartRound({BlockShape::SHAPE_3_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    DragToBoard(TrayDrag::TrayPiece(0), 0, 0);
    EXPECT_EQ(manager->combOrStreakEffectList[0]->lastLevel(), -1);
    EXPECT_EQ(manager->combOrStreakEffectList[1]->lastLevel(), -1);
    ASSERT_NE(ScoreTips::Instance, nullptr);
    EXPECT_TRUE(ScoreTips::Instance->gameObject().activeSelf());
    ASSERT_NE(ScoreTips::Instance->scoreText, nullptr);
    EXPECT_EQ(ScoreTips::Instance->scoreText->text(), "30");
    Frames(90);  // rises and fades out within 1.3 s
    EXPECT_FALSE(ScoreTips::Instance->gameObject().activeSelf());
}

// What a screen reader hears after a drop: the points, the lines when any cleared, and the round's score.
class SpokenDrop : public PlayFixture {};

TEST_F(SpokenDrop, APlainDropAndAClearingDropAreAnnouncedWithTheRoundsScore) {
    std::vector<std::string> heard;
    Platform::Accessibility::SetAnnouncer([&](const std::string& text) { heard.push_back(text); });
    // Row 4 lacks only column 0. As the middle of nine rows it is the same row counted from either
    // end.
    const std::vector<std::string> rowFour = {"000000000", "000000000", "000000000", "000000000", "011111111",
                                              "000000000", "000000000", "000000000", "000000000"};
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, rowFour);
    // Row 8 is otherwise empty, so this cell completes no line.
    DragToBoard(TrayDrag::TrayPiece(0), 8, 8);
    const std::int64_t afterPlain = Score();
    // The played piece has left the tray, so index 0 is now another single cell, and it fills the
    // gap in row 4.
    DragToBoard(TrayDrag::TrayPiece(0), 0, 4);
    const std::int64_t afterClear = Score();
    // Exactly one announcement per drop, even when a line clears. The assertion also guards the
    // two indexed reads below.
    ASSERT_EQ(heard.size(), 2u);
    // The round started from 0, so the points gained and the total are the same number here.
    EXPECT_EQ(heard[0],
              Platform::StringFormat::Format(Main::Localization::T("announce-drop"),
                                             {std::to_string(afterPlain), std::to_string(afterPlain)}));
    EXPECT_EQ(heard[1], Platform::StringFormat::Format(
                            Main::Localization::T("announce-drop-lines"),
                            {std::to_string(afterClear - afterPlain), "1", std::to_string(afterClear)}));
    EXPECT_EQ(Platform::Accessibility::LastAnnouncement(), heard[1]);
}
