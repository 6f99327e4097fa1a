// The guide's optional hints after the forced steps: the save-box hint within its daily limit,
// the mask that stays while a hint needing it shows, one hint at a time and never over the board
// or the tray, the settings hint answered for good, the no-fit hint said once, and
// the teaching action that starts the forced steps again.
#include <algorithm>
#include <array>
#include <functional>

#include "engine/Text.h"
#include "platform/Clock.h"
#include "platform/localization/Localization.h"
#include "play/NewbGuideManager.h"
#include "play/PieceInput.h"
#include "progress/ArchiveValue.h"
#include "tests/play/PlayFixture.h"

namespace {

using Main::ArchiveValue;

// These tests bring up the guide's hints in two ways: by dealing a round whose pieces do not all
// fit, or by calling the guide's show methods directly. They then check the finger, its text
// bubble and the shared mask together, because closing a hint has to settle all three. What must
// outlast a hint, such as daily counts and answered flags, is read from the archive. Time comes
// from a manual clock, and this recorder stands in for the game's windows where a replay hides and
// shows them.
class CountingWindows final : public RoundWindows {
public:
    // Only hides that destroy the round are counted; a hide that keeps it leaves the number alone.
    int shows = 0, destroyingHides = 0;
    // Registration lasts as long as the object, so a test must create it before the action whose
    // window calls it wants to count.
    CountingWindows() { Register(*this); }
    ~CountingWindows() override { Unregister(*this); }
    void ShowGame() override { ++shows; }
    void HideGame(bool isDestroy) override { destroyingHides += isDestroy ? 1 : 0; }
};

// Every third cell of each row and column is filled: no three free cells in a line anywhere, but
// single cells fit.
const std::vector<std::string> kNoThreeInALine{"100100100", "001001001", "010010010",
                                               "100100100", "001001001", "010010010",
                                               "100100100", "001001001", "010010010"};

class GuideHints : public PlayFixture {
protected:
    // Noon UTC is 04:00 on 8 March in the game's UTC-8 day. The clock must be declared before
    // useClock, which is built from it and, as the later member, is destroyed first.
    Platform::ManualClock clock{Platform::DateTime::FromParts(2026, 3, 8, 12, 0, 0)};
    Platform::ScopedClock useClock{clock};

    NewbGuideManager& Guide() { return *manager->newbGuideManager; }
    static bool Shown(const Platform::GameObject* finger) { return NewbGuideManager::Visible(finger); }
    int SaveBoxHintsToday() { return ArchiveValue::GetInt16({"newbie", "current_save_box_count_guide"}); }
};

TEST_F(GuideHints, OverlayComesWithTheManagerAndShowsNothing) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    ASSERT_NE(manager->newbGuideManager, nullptr);
    // The static Instance and the manager's pointer must name the same overlay, since callers
    // reach it both ways.
    EXPECT_EQ(NewbGuideManager::Instance, manager->newbGuideManager);
    for (auto* finger : {Guide().guideForceFinger, Guide().guideSettingFinger, Guide().guideSaveBoxFinger,
                         Guide().guideRotateFinger})
        EXPECT_FALSE(Shown(finger));
    EXPECT_FALSE(Shown(Guide().mask));
    EXPECT_FALSE(Shown(Guide().skipButton)) << "no skip button once the guide is over";
}

// The day's count lives in the archive beside the date it belongs to. A hint shown raises it, a
// refused one does not, and a new date starts it over.
TEST_F(GuideHints, SaveBoxHintAtMostTheDailyLimitThenAgainTheNextDay) {
    StartRound({BlockShape::SHAPE_5_3, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, kNoThreeInALine);
    const int limit = ArchiveValue::GetInt16({"newbie", "max_save_box_count_guide"});
    // With a limit of 0 the loop would not run and its checks would pass unseen.
    ASSERT_GT(limit, 0);
    for (int i = 1; i <= limit; ++i) {
        // The move test after the deal showed the first: the plus fits nowhere and the box is empty.
        if (i > 1) manager->ShowSaveBoxGuide();
        EXPECT_TRUE(Shown(Guide().guideSaveBoxFinger)) << "hint " << i;
        EXPECT_TRUE(Shown(Guide().mask));
        EXPECT_FALSE(Guide().saveBoxText->text().empty());
        EXPECT_EQ(SaveBoxHintsToday(), i);
        // Pressing any piece closes it, with its text and the mask.
        TheBlock* piece = TrayDrag::TrayPiece(1);
        // Press and release at the same point make a tap with no drag, so the board stays as dealt
        // and the plus still fits nowhere on the next pass.
        Play({{PointerStep::Phase::PRESS,
               Platform::Vector2{piece->gameObject().position().x, piece->gameObject().position().y}},
              {PointerStep::Phase::RELEASE,
               Platform::Vector2{piece->gameObject().position().x, piece->gameObject().position().y}}});
        EXPECT_FALSE(Shown(Guide().guideSaveBoxFinger));
        EXPECT_TRUE(Guide().saveBoxText->text().empty());
        EXPECT_FALSE(Shown(Guide().mask));
        // The tap also lifted the piece for tap-to-place; back home for the next press.
        if (PieceInput::Current()) PieceInput::Current()->PutBack();
    }
    // One request beyond the limit: nothing shows, and the count stays at the limit instead of
    // creeping past it.
    manager->ShowSaveBoxGuide();
    EXPECT_FALSE(Shown(Guide().guideSaveBoxFinger)) << "the day's hints are used up";
    EXPECT_EQ(SaveBoxHintsToday(), limit);

    // Still the same game-clock day just before midnight there (overseas: UTC - 8).
    clock.Set(Platform::DateTime::FromParts(2026, 3, 9, 7, 59, 0));
    manager->ShowSaveBoxGuide();
    EXPECT_FALSE(Shown(Guide().guideSaveBoxFinger));
    // 08:01 UTC is 00:01 on 9 March at UTC-8, two minutes after the refused request at 23:59 on
    // the 8th.
    clock.Set(Platform::DateTime::FromParts(2026, 3, 9, 8, 1, 0));
    manager->ShowSaveBoxGuide();
    EXPECT_TRUE(Shown(Guide().guideSaveBoxFinger)) << "a new day counts from 0";
    EXPECT_EQ(SaveBoxHintsToday(), 1);
    // The stored day is the game's date, written without leading zeros.
    EXPECT_EQ(ArchiveValue::GetString({"newbie", "save_box_guide_lastday"}), "2026-3-9");
}

// Same board as the daily-limit test, but single cells fit it. A count of 0 covers both the deal's
// own move test and the explicit request.
TEST_F(GuideHints, SaveBoxHintWithEveryPieceFittingUsesNoneOfTheDay) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, kNoThreeInALine);
    manager->ShowSaveBoxGuide();
    EXPECT_FALSE(Shown(Guide().guideSaveBoxFinger));
    EXPECT_EQ(SaveBoxHintsToday(), 0);
}

struct MaskCase {
    const char* name;
    bool force, setting, saveBox, rotate;  // showing before the close
    int close;                             // 0 force, 1 setting, 2 save box, 3 rotate
    // False passes a null text to Close, and the text on screen must then stay as it was.
    bool withText;
    bool maskAfter;
};

// Each row shows some hints, closes one and looks at the mask. In the last row no other finger is
// left, yet the mask stays, because the forced finger was closed without its text.
TEST_F(GuideHints, ClosingAHintKeepsTheMaskOnlyWhileAnotherNeedsIt) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    const Platform::Vector3 a{0, 0, 0}, b{1, 1, 0};
    const std::vector<MaskCase> cases{
        {"rotate alone", false, false, false, true, 3, true, false},
        {"save box alone", false, false, true, false, 2, true, false},
        {"save box, rotate stays", false, false, true, true, 2, true, true},
        {"rotate, forced stays", true, false, false, true, 3, true, true},
        {"save box, forced stays", true, false, true, false, 2, true, true},
        {"settings, rotate stays", false, true, false, true, 1, true, true},
        {"forced finger without text", true, false, false, false, 0, false, true},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewbGuideManager& g = Guide();
        // The rows share one overlay, so whatever the previous row left showing has to go first.
        g.Reset();
        if (c.force) g.SlideForceFinger(a, b);
        if (c.setting) g.SlideSettingFinger(a, b);
        if (c.saveBox) g.SlideSaveBoxFinger(a, b);
        if (c.rotate) g.SlideRotateFinger(a, b);
        // Both arrays follow the numbering of MaskCase::close. The forced and settings hints share
        // one text, so it appears twice.
        Platform::GameObject* fingers[] = {g.guideForceFinger, g.guideSettingFinger, g.guideSaveBoxFinger,
                                           g.guideRotateFinger};
        Platform::Text* texts[] = {g.forceOrSettingText, g.forceOrSettingText, g.saveBoxText, g.rotateText};
        // Copied before Close, to compare with afterwards when the text is not meant to be
        // cleared.
        const std::string before = texts[c.close]->text();
        // A newer optional hint replaces an older one, so in "save box, rotate stays" the save-box
        // finger is already hidden here. Closing it late must not take the mask from the rotate
        // hint.
        g.Close(*fingers[c.close], c.withText ? texts[c.close] : nullptr);
        EXPECT_FALSE(Shown(fingers[c.close]));
        // Hiding the finger is not enough: a loop left running would go on moving a hidden object.
        EXPECT_FALSE(scene.tweens().IsTweening(fingers[c.close])) << "the finger's loop stops";
        EXPECT_EQ(Shown(g.mask), c.maskAfter);
        EXPECT_EQ(texts[c.close]->text(), c.withText ? std::string() : before);
    }
}

/// An object's rect on the screen as left, bottom, right, top in world units.
std::array<float, 4> WorldRect(const Platform::GameObject& o) {
    // Two opposite corners are taken in the object's own space and then transformed, so its
    // position and scale in the scene are included.
    const Platform::Vector2 min = o.RectMin();
    const Platform::Vector3 a = o.TransformPoint({min.x, min.y, 0});
    const Platform::Vector3 b = o.TransformPoint({min.x + o.size().x, min.y + o.size().y, 0});
    // Sorted per axis, because a mirrored object would swap its corners and Overlap needs the
    // smaller value first.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
std::array<float, 4> Around(Platform::Vector3 centre, float half) {
    return {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
}
// The comparisons are strict, so touching edges do not count: a rectangle ending at y 4.5 and one
// starting at 4.5 are apart.
bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The double loop runs nine pairs, including each hint after itself, so showing a hint twice must
// leave it visible.
TEST_F(GuideHints, OneHintAtATimeAndNoneOverTheBoardOrTheTray) {
    StartRound({BlockShape::SHAPE_5_3, BlockShape::SHAPE_3_2, BlockShape::SHAPE_4_1});
    NewbGuideManager& g = Guide();
    // The deal may already have brought up a hint of its own; the pairs have to start from none.
    g.Reset();
    const Platform::Vector3 a{0, 0, 0}, b{1, 1, 0};
    // Binds each show call to the finger and text it should bring up, so one loop can check all
    // three hints.
    struct Hint {
        const char* name;
        std::function<void()> show;
        Platform::GameObject* finger;
        Platform::Text* text;
    };
    const Hint hints[] = {
        {"settings", [&] { g.SlideSettingFinger(a, b); }, g.guideSettingFinger, g.forceOrSettingText},
        {"save box", [&] { g.SlideSaveBoxFinger(a, b); }, g.guideSaveBoxFinger, g.saveBoxText},
        {"rotate", [&] { g.SlideRotateFinger(a, b); }, g.guideRotateFinger, g.rotateText},
    };
    // Every cell a move may need, the pieces and the save box.
    std::vector<std::array<float, 4>> needed = {Around(board->gameObject().position(), 4.5f)};
    for (int k = 0; k < 3; ++k)
        for (const SingleBlock* cell : TrayDrag::TrayPiece(k)->singleBlockScriptList)
            needed.push_back(Around(cell->gameObject().position(), 0.15f));
    // A square of 2.3 units a side around the save box.
    needed.push_back(Around(manager->saveBox->position(), 1.15f));
    // Each after each of the others: the newest hint is the only one.
    for (const Hint& first : hints)
        for (const Hint& next : hints) {
            SCOPED_TRACE(std::string(first.name) + " then " + next.name);
            first.show();
            next.show();
            for (const Hint& h : hints) {
                // Hints are told apart by address, which works because the loops take references
                // into the one array.
                EXPECT_EQ(Shown(h.finger), &h == &next) << h.name;
                // The text's parent is the bubble, which has to come and go with the finger.
                EXPECT_EQ(Shown(h.text->gameObject().parent()), &h == &next) << h.name;
            }
            EXPECT_FALSE(next.text->text().empty());
            EXPECT_TRUE(Shown(g.mask));
            // Measured while the hint is up and before the Reset below.
            const auto bubble = WorldRect(*next.text->gameObject().parent());
            for (const auto& spot : needed) EXPECT_FALSE(Overlap(bubble, spot)) << "the bubble hides a cell";
            g.Reset();
        }
}

TEST_F(GuideHints, TheNoFitHintSaysOnceWhatADimmedPieceMeansAndWaitsForTheOthers) {
    StartRound({BlockShape::SHAPE_5_3, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, kNoThreeInALine);
    NewbGuideManager& g = Guide();
    TheBlock* plus = TrayDrag::TrayPiece(0);
    // The save-box hint came first; with the box taken the dimmed plus is explained.
    EXPECT_TRUE(Shown(g.guideSaveBoxFinger));
    EXPECT_FALSE(Shown(g.guideNoFitFinger));
    // Filling the box ends the reason for the save-box hint. The tray list closes up behind the
    // piece, so index 1 on the next line is the other single cell.
    DragToSaveBox(TrayDrag::TrayPiece(1));
    // Row 0 reads 100100100, so column 1 is free. This drop leaves the plus alone in the tray,
    // still without a place.
    DragToBoard(TrayDrag::TrayPiece(1), 1, 0);
    ASSERT_TRUE(Shown(g.guideNoFitFinger));
    EXPECT_EQ(g.noFitText->text(), Main::Localization::T("newb-guide-nofit"));
    EXPECT_TRUE(Shown(g.noFitText->gameObject().parent()));
    EXPECT_FALSE(Shown(g.mask)) << "the board stays as bright as the piece";
    // The finger has to point at the piece being explained, here the plus.
    EXPECT_NEAR(g.guideNoFitFinger->position().x, plus->gameObject().position().x, 0.01f);
    const auto bubble = WorldRect(*g.noFitText->gameObject().parent());
    EXPECT_FALSE(Overlap(bubble, Around(board->gameObject().position(), 4.5f)));
    for (const SingleBlock* cell : plus->singleBlockScriptList)
        EXPECT_FALSE(Overlap(bubble, Around(cell->gameObject().position(), 0.15f)));
    EXPECT_FALSE(NewbGuideManager::NoFitGuideAnswered()) << "shown is not yet read";

    // The next pick-up answers it for good, in the archive.
    const Platform::Vector2 at{plus->gameObject().position().x, plus->gameObject().position().y};
    // A tap on the dimmed piece itself; it needs no legal move to count as the answer.
    Play({{PointerStep::Phase::PRESS, at}, {PointerStep::Phase::RELEASE, at}});
    if (PieceInput::Current()) PieceInput::Current()->PutBack();
    EXPECT_FALSE(Shown(g.guideNoFitFinger));
    EXPECT_TRUE(g.noFitText->text().empty());
    EXPECT_TRUE(ArchiveValue::GetBool({"newbie", NewbGuideManager::NO_FIT_GUIDE}));
    // The hint is asked for again through the manager and then directly, and the archived flag
    // must stop both.
    manager->CheckGuide();
    g.ShowNoFitGuide(plus->gameObject().position());
    EXPECT_FALSE(Shown(g.guideNoFitFinger)) << "said once";
}

// Switching the mode in either direction closes the hint. The second pass starts with rotation on
// from the first, so false is a real change.
TEST_F(GuideHints, RotateHintClosesWhenRotateModeIsSwitched) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    for (bool rotate : {true, false}) {
        Guide().SlideRotateFinger({0, -8, 0}, {0, -8.1f, 0});
        ASSERT_TRUE(Shown(Guide().guideRotateFinger));
        manager->OnClickRotate(rotate);
        EXPECT_FALSE(Shown(Guide().guideRotateFinger)) << "rotate " << rotate;
        EXPECT_TRUE(Guide().rotateText->text().empty());
        EXPECT_FALSE(Shown(Guide().mask));
    }
}

TEST_F(GuideHints, SettingsHintOnceAnsweredNeverReturnsUntilTheGuideIsReplayed) {
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    const Platform::Vector3 button{-4.0f, 8.3f, 0.0f};
    Guide().ShowSettingGuide(button);
    ASSERT_TRUE(Shown(Guide().guideSettingFinger));
    // Read before any frame runs, so this is the finger's starting place, TAP_RISE above the
    // button.
    EXPECT_NEAR(Guide().guideSettingFinger->position().y, button.y + NewbGuideManager::TAP_RISE, 1e-4);
    EXPECT_FALSE(Guide().forceOrSettingText->text().empty());

    // Returns true because the settings hint was showing and is now answered; under the forced
    // finger it returns false.
    EXPECT_TRUE(Guide().AnswerSettingGuide());
    EXPECT_TRUE(ArchiveValue::GetBool({"newbie", "guide_displaylevel"}));
    // Searches the stored text itself, so the flag must have been written out and not merely set
    // in the archive's values.
    EXPECT_NE(store.GetString(Main::ArchiveManager::CreateArchiveKey()).find("\"guide_displaylevel\":true"),
              std::string::npos)
        << "answered is saved at once";
    EXPECT_FALSE(Shown(Guide().guideSettingFinger));
    EXPECT_FALSE(Shown(Guide().mask));

    // The archived flag alone has to refuse this request, as nothing else is showing.
    Guide().ShowSettingGuide(button);
    EXPECT_FALSE(Shown(Guide().guideSettingFinger));

    // Must exist before ReplayGuide, which hides and shows the game through the registered
    // windows.
    CountingWindows windows;
    NewbGuideManager::ReplayGuide();
    EXPECT_FALSE(ArchiveValue::GetBool({"newbie", "guide_displaylevel"}));
    // The recorder rebuilds nothing, so this is still the same overlay; clearing the flag is
    // enough for the hint to return.
    Guide().ShowSettingGuide(button);
    EXPECT_TRUE(Shown(Guide().guideSettingFinger));
}

// During the forced steps a press on the settings button is no answer to a hint the player has not
// seen, so the flag must stay false and the hint can still come later.
TEST_F(GuideHints, SettingsButtonUnderTheForcedFingerLeavesTheHintUnanswered) {
    // Both values must be set before StartRound, which deals the guided step from them.
    screen.guideFinished = false;
    screen.step = 0;
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    ASSERT_TRUE(Shown(Guide().guideForceFinger));
    EXPECT_FALSE(Guide().AnswerSettingGuide());
    EXPECT_FALSE(ArchiveValue::GetBool({"newbie", "guide_displaylevel"}));
}

// No round is started: ReplayGuide is static and is checked here only through the archive, the
// store and the window calls.
TEST_F(GuideHints, ReplayStartsTheForcedStepsAgainFromAFreshScreen) {
    CountingWindows windows;
    // The four values start different from what replay should leave, so an untouched one fails:
    // the count goes from 3 to 0 and the maximum from 5 to 3.
    ArchiveValue::SetInt({"newbie", "force_guide_count"}, 3);
    ArchiveValue::SetInt({"newbie", "max_force_guide_count"}, 5);
    ArchiveValue::SetBool({"newbie", "force_guide_finished"}, true);
    ArchiveValue::SetBool({"newbie", "guide_displaylevel"}, true);
    NewbGuideManager::ReplayGuide();
    EXPECT_EQ(ArchiveValue::GetInt({"newbie", "force_guide_count"}), 0);
    EXPECT_EQ(ArchiveValue::GetInt({"newbie", "max_force_guide_count"}), 3);
    EXPECT_FALSE(ArchiveValue::GetBool({"newbie", "force_guide_finished"}));
    EXPECT_FALSE(ArchiveValue::GetBool({"newbie", "guide_displaylevel"}));
    // The store is read as well, because the rebuilt screen must find the reset progress saved.
    const std::string saved = store.GetString(Main::ArchiveManager::CreateArchiveKey());
    EXPECT_NE(saved.find("\"force_guide_count\":0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"force_guide_finished\":false"), std::string::npos) << saved;
    // A round kept in the background must go, or the screen would resume it instead of step 0.
    EXPECT_EQ(windows.destroyingHides, 1);
    EXPECT_EQ(windows.shows, 1);
}

}  // namespace
