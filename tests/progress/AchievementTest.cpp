// The achievement window on a live scene: it opens on the game clock's month and today's row,
// months have ten or eleven rows of three days, the pager springs back into its usable pages and
// turns with the arrows, the trophies follow the archive every frame, a tap on a lit trophy opens
// the level-up window with its level, and a month already shown is not rebuilt or heard again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/AudioDevice.h"
#include "progress/Achievement.h"
#include "progress/AchievementDump.h"
#include "progress/AchievementHelper.h"
#include "progress/AchievementScroll.h"
#include "progress/AchievementTemplates.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "progress/AudioList.h"
#include "progress/LevelUp.h"
#include "progress/ProgressTemplates.h"
#include "progress/ProgressWindows.h"
#include "progress/Trophy.h"
#include "progress/TrophyScroll.h"
#include "tests/progress/ArchiveFixture.h"
#include "tests/progress/TrophyAtlas.h"

namespace {

using namespace Platform;
using namespace Modules::Achievement::Scripts;

/// Counts plays per channel; silent.
class CountingDevice final : public AudioDevice {
public:
    std::vector<int> plays = std::vector<int>(Main::AUDIO_LIST_COUNT, 0);
    int ChannelCount() const override { return Main::AUDIO_LIST_COUNT; }
    void SetClip(int, const AudioClip&) override {}
    void SetVolume(int, float) override {}
    float Volume(int) const override { return 1.0f; }
    void SetLoop(int, bool) override {}
    bool Loop(int) const override { return false; }
    // The at() call throws on a channel outside the list, so a wrong sound id fails the test
    // instead of writing past the counters.
    void Play(int channel) override { ++plays.at(channel); }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
};

// Months are numbered from January 2021 as 0, with December adding 11: 5 * 12 + 11 = 71. January
// 2027 is therefore DECEMBER_2026 + 1, with no special step at the year's end.
constexpr int DECEMBER_2026 = (2026 - 2021) * 12 + 11;

// Drives the window through its static instance pointers, which the tests use only after Open().
// The clock and the log come from the base fixture, so they outlive the scene declared here.
class AchievementTest : public Testing::ArchiveFixture {
protected:
    AchievementTest() {
        Load();
        UIResourceLoadManager::SetAtlasLoader(Testing::TrophyAtlas);
        Main::ProgressTemplates::Register(scene);
        AchievementTemplates::Register(scene);
        // The pager gets its pages through this static hook. A hundred pages with id equal to
        // index give it the range 0 to 99 that RestPagerOn clamps to; the pages it may rest on are
        // fewer, 2 to 97.
        AchievementScroll::getScrollData = [] {
            std::vector<AchievementScrollData> pages(100);
            for (int i = 0; i < 100; ++i) pages[i].id = i;
            return pages;
        };
    }
    // The objects go first, while the scene and the hooks are still there, and the static hooks
    // are cleared afterwards so that nothing of this test reaches the next one. Walking the roots
    // by index relies on Destroy leaving the root list as it is until FlushDestroyed.
    ~AchievementTest() override {
        for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.Destroy(scene.GetRoot(i));
        scene.FlushDestroyed();
        AchievementScroll::getScrollData = nullptr;
        Main::ProgressWindows::Use(nullptr);
        UIResourceLoadManager::SetAtlasLoader(nullptr);
    }

    // Sixty frames are one second of scene time, so the 75 frames in Open() are 1.25 s and the 20
    // after a page turn a third of a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60);
    }
    /// Opens the window and lets the glides to today's month and row end.
    void Open() {
        AchievementController::OnShow();
        Frames(75);
    }
    // Calls the window directly and does not move the pager, so afterwards the list's month may
    // differ from the page in the centre.
    void Show(int page) {
        Achievement::instance->OnShowTrophyList(page);
        Frames(1);
    }
    static ScrollList& Pager() { return *AchievementScroll::instance->horizontalScroll; }
    static ScrollList& Days() { return *TrophyScroll::instance->verticalScroll; }
    // Null when the list has no item for that row. A far row is scrolled to before it is asked
    // for, and callers assert the result.
    static TrophyScrollDynamicObject* Row(int r) {
        GameObject* row = Days().ItemAt(r);
        return row ? row->GetComponent<TrophyScrollDynamicObject>() : nullptr;
    }
    static int ShownDays(const TrophyScrollDynamicObject& row) {
        return static_cast<int>(std::count_if(row.listTrophy.begin(), row.listTrophy.end(),
                                              [](const Trophy* t) { return t->gameObject().activeSelf(); }));
    }
    // Press and release go in separate frames at one point, so the router sees a tap and no drag.
    // A tap costs two frames.
    void TapAt(const GameObject& o) {
        const Vector2 at = scene.viewport().WorldToWindow({o.position().x, o.position().y});
        scene.input().QueuePress(0, at);
        Frames(1);
        scene.input().QueueRelease(0, at);
        Frames(1);
    }
    /// Lays the pager on page p and lets a press and release there come to rest.
    void RestPagerOn(int page) {
        const float step = AchievementTemplates::PAGE_WIDTH;
        // Puts the middle of the page in the middle of the view: for page 3 that is 3.5 page
        // widths less half the view's width.
        Pager().SetScrollPosition(page * step + step * 0.5f - Pager().gameObject().size().x * 0.5f);
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_EQ(Pager().CenteredIndex(), std::clamp(page, 0, 99));
        TapAt(Pager().gameObject());
        Frames(20);
    }
    // At the default hour 4 the game's date is the date given; a late hour such as 20 already
    // falls on the next day.
    void SetDay(int year, int month, int day, int hour = 4) {
        clock.Set(DateTime::FromParts(year, month, day, hour));
    }

    static bool LevelUpShown() {
        using Modules::LevelUp::Scripts::LevelUp;
        return LevelUp::instance && LevelUp::instance->gameObject().activeSelf();
    }

    Scene scene;
};

TEST_F(AchievementTest, MonthPagesCountFromJanuary2021) {
    // Index 37 is 3 * 12 + 1, the second month of 2024. Months are written without a leading zero,
    // and each index must survive the trip to a date and back.
    struct Case {
        int index;
        const char* text;
    } cases[] = {{0, "2021-1"},  {2, "2021-3"},  {11, "2021-12"},
                 {12, "2022-1"}, {37, "2024-2"}, {97, "2029-2"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Helper::GetDateStringByDateIndex(c.index), c.text);
        const DateTime first = Helper::GetDateTimeByDateIndex(c.index);
        EXPECT_EQ(Helper::GetDateIndex(first), c.index) << c.text;
        EXPECT_EQ(first.Day(), 1);
    }
}

TEST_F(AchievementTest, OpensOnTheGameClocksMonthAndTodaysRow) {
    // 2026-12-31 20:00 UTC is already 1 January 2027 on a domestic player's clock.
    SetDay(2026, 12, 31, 20);
    // The clock is set before the first opening because that opening picks the month from it.
    Open();
    EXPECT_EQ(AchievementScroll::instance->currentCentralizedIndex, DECEMBER_2026 + 1);
    EXPECT_EQ(Pager().CenteredIndex(), DECEMBER_2026 + 1);
    EXPECT_EQ(TrophyScroll::instance->dateIndex, DECEMBER_2026 + 1);
    EXPECT_FLOAT_EQ(Days().scrollPosition(), 0.0f);
    // The dump names the window's month and the list's month separately; both must have moved to
    // the new year.
    const auto dump = AchievementDump::Dump();
    EXPECT_EQ(dump["month"], "2027-1");
    EXPECT_EQ(dump["listMonth"], "2027-1");
    EXPECT_EQ(dump["days"][0]["date"], "1-1");
}

TEST_F(AchievementTest, MonthsHaveRowsOfThreeDays) {
    Open();
    struct Case {
        int year, month, rows, lastRowDays;
    } cases[] = {{2024, 2, 10, 2}, {2023, 2, 10, 1}, {2024, 3, 11, 1}, {2024, 4, 10, 3}, {2021, 3, 11, 1}};
    // Rows are the days divided by three, rounded up: 29 days give 10 rows with 2 days in the
    // last, 31 give 11 with 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        Show(Helper::GetDateIndex(c.year, c.month));
        EXPECT_EQ(TrophyScroll::instance->mData.size(), static_cast<std::size_t>(c.rows));
        ASSERT_NE(Row(0), nullptr);
        EXPECT_EQ(ShownDays(*Row(0)), 3);
        Days().MoveToIndex(c.rows - 1, 0);
        Frames(1);
        const TrophyScrollDynamicObject* last = Row(c.rows - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(ShownDays(*last), c.lastRowDays);
        // The last row starts at day rows * 3 - 2, which is 28 for ten rows and 31 for eleven.
        EXPECT_EQ(last->listTextDate[0]->text(),
                  std::to_string(c.month) + "-" + std::to_string(c.rows * 3 - 2));
    }
}

TEST_F(AchievementTest, TodaysRowIsMovedIntoView) {
    const float row = AchievementTemplates::ROW_HEIGHT;
    const float view = 1050;
    // The furthest the list can scroll in a month of 31 days, which has eleven rows.
    const float end = 11 * row - view;
    struct Case {
        int day, row;
    } cases[] = {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 3}, {30, 9}, {31, 10}};
    Open();
    // Today's row is (day - 1) / 3 in whole numbers: day 3 gives 0, day 4 gives 1, day 31 gives
    // 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        SetDay(2026, 12, c.day);
        // A month already shown is not rebuilt, so November is shown in between to make December
        // place itself for the new day.
        Show(DECEMBER_2026 - 1);
        Show(DECEMBER_2026);
        Frames(70);
        // The row goes to the top of the view unless the list ends first. At that end row 10
        // finishes exactly at the view's lower edge, hence the small tolerance below.
        EXPECT_FLOAT_EQ(Days().scrollPosition(), std::min(c.row * row, end));
        const float top = c.row * row - Days().scrollPosition();
        EXPECT_GE(top, 0.0f) << "today's row is on screen";
        EXPECT_LE(top + row, view + 0.01f) << "today's row is on screen";
    }
    // Another month stays at its first row.
    Show(DECEMBER_2026 - 1);
    Frames(70);
    EXPECT_FLOAT_EQ(Days().scrollPosition(), 0.0f);
}

TEST_F(AchievementTest, PagerSpringsBackIntoItsPages) {
    Open();
    struct Case {
        int restsOn, page;
        const char* month;
    } cases[] = {
        {0, 2, "2021-3"}, {1, 2, "2021-3"}, {50, 50, "2025-3"}, {98, 97, "2029-2"}, {99, 97, "2029-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restsOn);
        // The two outermost pages at either end are margins: 0 and 1 return to 2, 98 and 99 return
        // to 97, and 50 stays. The list must show the month of the page returned to.
        RestPagerOn(c.restsOn);
        EXPECT_EQ(AchievementScroll::instance->currentCentralizedIndex, c.page);
        EXPECT_EQ(Pager().CenteredIndex(), c.page);
        EXPECT_EQ(Helper::GetDateStringByDateIndex(TrophyScroll::instance->dateIndex), c.month);
    }
}

TEST_F(AchievementTest, ArrowsTurnOnePageAndStopAtTheEnds) {
    CountingDevice device;
    // Created before Open() so that the sound of the first showing is counted too.
    Main::Audio audio(device, [](Main::AUDIO_LIST) { return AudioClip(); });
    Open();
    EXPECT_EQ(device.plays[Main::ACHIEVEMENT_PAGE], 1);
    AchievementScroll& pager = *AchievementScroll::instance;
    RestPagerOn(3);
    // Goes one page back, from 3 to 2, not to the final page. Page 2 is the lowest usable one, so
    // the left arrow goes dead there.
    pager.OnLastPage();
    Frames(20);
    EXPECT_EQ(pager.currentCentralizedIndex, 2);
    EXPECT_EQ(TrophyScroll::instance->dateIndex, 2);
    EXPECT_FALSE(pager.turnLeft->interactable);
    EXPECT_TRUE(pager.turnRight->interactable);
    pager.OnLastPage();  // a press that still reaches a disabled arrow
    Frames(20);
    EXPECT_EQ(pager.currentCentralizedIndex, 2);
    RestPagerOn(96);
    EXPECT_TRUE(pager.turnRight->interactable);
    pager.OnNextPage();
    Frames(20);
    EXPECT_EQ(pager.currentCentralizedIndex, 97);
    EXPECT_EQ(Pager().CenteredIndex(), 97);
    EXPECT_FALSE(pager.turnRight->interactable);
    EXPECT_TRUE(pager.turnLeft->interactable);
    // Turning pages has played the sound as well, so the count is compared with this snapshot and
    // not with a fixed number.
    const int pages = device.plays[Main::ACHIEVEMENT_PAGE];
    Show(97);  // the month already shown: no sound, no new list
    EXPECT_EQ(device.plays[Main::ACHIEVEMENT_PAGE], pages);
}

TEST_F(AchievementTest, PagerKeepsItsPageBetweenShowings) {
    Open();
    RestPagerOn(40);
    Achievement::instance->OnClose();
    Frames(2);
    EXPECT_FALSE(Achievement::instance->gameObject().activeSelf());
    Open();
    // The second opening keeps page 40 and does not return to the clock's month, page 71.
    EXPECT_EQ(AchievementScroll::instance->currentCentralizedIndex, 40);
    EXPECT_EQ(TrophyScroll::instance->dateIndex, 40);
    EXPECT_EQ(AchievementDump::Dump()["shown"], true);
}

TEST_F(AchievementTest, TrophiesFollowTheArchiveEveryFrame) {
    Open();  // 23 December: row 7 holds the 22nd, 23rd and 24th
    TrophyScrollDynamicObject* row = Row(7);
    ASSERT_NE(row, nullptr);
    // The archive key carries the full year although the row's label shows only month and day, so
    // the entry for 2025 below must leave the 24th unlit.
    ASSERT_TRUE(Main::ArchiveValue::SetLong({"achievement", "2026-12-22"}, 3000));
    ASSERT_TRUE(Main::ArchiveValue::SetLong({"achievement", "2026-12-23"}, 499));
    ASSERT_TRUE(Main::ArchiveValue::SetLong({"achievement", "2025-12-24"}, 1000000));  // another year
    Frames(1);
    EXPECT_EQ(row->listTrophy[0]->GetLevel(), 6);
    EXPECT_EQ(row->listTrophy[1]->GetLevel(), 0) << "below the first line, although the day has a member";
    EXPECT_EQ(row->listTrophy[2]->GetLevel(), 0);
    EXPECT_EQ(row->listTextDate[0]->text(), "12-22");
    ASSERT_TRUE(Main::ArchiveValue::SetLong({"achievement", "2026-12-22"}, 1000000));
    Frames(1);
    EXPECT_EQ(row->listTrophy[0]->GetLevel(), 50);
    // Members as a hand-edited or damaged archive may hold them: read without a log line per frame.
    struct Odd {
        nlohmann::ordered_json value;
        int level;
    } odd[] = {{"lots", 0}, {-5, 0}, {1e300, 50}, {2999.6, 5}, {nullptr, 0}, {true, 0}};
    // Text, null, a boolean and a negative number count as no score. 2999.6 is not rounded up to
    // 3000, which would be level 6, and 1e300, too large for a 64-bit integer, stops at level 50.
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.value.dump());
        ASSERT_TRUE(Main::ArchiveValue::Set({"achievement", "2026-12-24"}, o.value));
        // Taken after the write, so only lines logged while the frames read the value count; three
        // frames would expose a repeated one.
        const std::size_t lines = log.entries.size();
        Frames(3);
        EXPECT_EQ(row->listTrophy[2]->GetLevel(), o.level);
        EXPECT_EQ(log.entries.size(), lines);
    }
    // The auto makes a copy, so the iterators below stay valid after the dump itself is gone.
    const auto days = AchievementDump::Dump()["days"];
    const auto found =
        std::find_if(days.begin(), days.end(), [](const auto& d) { return d["date"] == "12-22"; });
    ASSERT_NE(found, days.end());
    EXPECT_EQ((*found)["level"], 50);
}

TEST_F(AchievementTest, TapOnALitTrophyOpensItsLevelUp) {
    Open();
    ASSERT_TRUE(Main::ArchiveValue::SetLong({"achievement", "2026-12-22"}, 3000));
    Frames(1);
    TrophyScrollDynamicObject* row = Row(7);
    ASSERT_NE(row, nullptr);
    // The empty place is tapped first, while no level-up window is open that could hide a wrong
    // opening.
    TapAt(row->listTrophy[1]->gameObject());  // the 23rd: an empty place
    EXPECT_FALSE(LevelUpShown());
    TapAt(row->listTrophy[0]->gameObject());
    ASSERT_TRUE(LevelUpShown());
    EXPECT_EQ(Modules::LevelUp::Scripts::LevelUp::instance->trophy.level, 6);
}

}  // namespace
