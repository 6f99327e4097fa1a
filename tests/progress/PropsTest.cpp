// The rotate-prop counter and the free-prop clock: spending never goes below zero and reports
// its event, and the countdown end is a time of day on the game clock that a new day forgets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "progress/ArchiveValue.h"
#include "progress/CountDown.h"
#include "progress/PropsHost.h"
#include "progress/PropsManager.h"
#include "tests/progress/ArchiveFixture.h"

namespace {

using Main::ArchiveValue;
using Main::CountDown;
using Main::PropsManager;

// Collects the events PropsManager reports. The handler captures this fixture, and
// PropsHost::logEvent is static, so the destructor has to clear it; otherwise a later event would
// be written into a destroyed object.
class Props : public Testing::ArchiveFixture {
protected:
    Props() {
        Load();
        Main::PropsHost::logEvent = [this](const std::string& key, const std::string& json) {
            events.emplace_back(key, json);
        };
    }
    ~Props() override { Main::PropsHost::logEvent = nullptr; }
    // Writes the count straight into the archive, so a test can start from a chosen number without
    // going through PropsManager.
    void Own(int count) { ArchiveValue::SetInt({"props", "init_count"}, count); }

    std::vector<std::pair<std::string, std::string>> events;
};

TEST_F(Props, SpendingStopsAtZeroAndIsReportedEachTime) {
    struct Case {
        int owned;
        int afterConsume;
    };
    // The last row owns nothing: the count stays at 0 instead of going to -1, and the event is
    // still reported. CheckPropsCount is true when none are left, so 1 to 0 turns it true.
    for (const Case c : {Case{3, 2}, Case{1, 0}, Case{0, 0}}) {
        Own(c.owned);
        events.clear();
        PropsManager::ConsumeRotatePropsCount();
        EXPECT_EQ(PropsManager::GetRotatePropsCount(), c.afterConsume) << c.owned;
        EXPECT_EQ(PropsManager::CheckPropsCount(), c.afterConsume == 0) << c.owned;
        ASSERT_EQ(events.size(), 1u) << c.owned;
        EXPECT_EQ(events[0], std::make_pair(std::string("tarn_consume_props_count"), std::string()));
    }
    PropsManager::ObtainOrReturnRotatePropsCount(1);
    EXPECT_EQ(PropsManager::GetRotatePropsCount(), 1);
}

TEST_F(Props, TheCountdownEndsAnHourAfterItStartsOnTheGameClock) {
    // 04:00 UTC is 12:00 on the domestic game clock.
    CountDown::SetCountDownStatus(false);
    // The end is given in seconds since midnight on the game clock: noon is 43200, to which
    // TickTime is added. This first call fixes the end, so the same sum is expected ten minutes
    // later.
    EXPECT_EQ(CountDown::CountDownTime(), 12 * 3600 + CountDown::TickTime);
    clock.AdvanceSeconds(600);
    EXPECT_EQ(CountDown::CountDownTime(), 12 * 3600 + CountDown::TickTime)
        << "a running countdown keeps its end";
    EXPECT_FALSE(CountDown::GetCountDownStatus());
    CountDown::SetCountDownStatus(true);
    EXPECT_TRUE(CountDown::GetCountDownStatus());
    // Finishing the countdown also clears the stored time to 0, the value the default archive has
    // while none is running.
    EXPECT_EQ(ArchiveValue::GetInt({"props", "count_down_start_time"}), 0);
}

// IsSameDay is no plain question: when it finds a later day it stores that day and returns false.
// Here it runs on the 23rd, 22nd, 23rd and 24th, and only the first and last of these are new.
TEST_F(Props, AClockSetBackGrantsNothingAgain) {
    EXPECT_FALSE(CountDown::IsSameDay());
    CountDown::SetCountDownStatus(false);
    clock.AdvanceSeconds(-86400);
    EXPECT_TRUE(CountDown::IsSameDay()) << "a day before the latest one granted is no new day";
    EXPECT_FALSE(CountDown::GetCountDownStatus()) << "and makes no prop free";
    EXPECT_EQ(ArchiveValue::GetString({"props", "obtain_props_last_day"}), "2026-12-23");
    clock.AdvanceSeconds(86400);
    EXPECT_TRUE(CountDown::IsSameDay());
    clock.AdvanceSeconds(86400);
    EXPECT_FALSE(CountDown::IsSameDay()) << "the next calendar day is";
    EXPECT_EQ(ArchiveValue::GetString({"props", "obtain_props_last_day"}), "2026-12-24");

    ArchiveValue::SetString({"props", "obtain_props_last_day"}, "12-24");
    EXPECT_TRUE(CountDown::IsSameDay()) << "today's month and day from an older archive";
    // The key without a year matched today and was rewritten with the year, so the next comparison
    // uses the full date.
    EXPECT_EQ(ArchiveValue::GetString({"props", "obtain_props_last_day"}), "2026-12-24");
}

TEST_F(Props, TheFirstCheckOfANewGameClockDayMakesTheNextPropFree) {
    EXPECT_FALSE(CountDown::IsSameDay()) << "the default archive has no day yet";
    EXPECT_EQ(ArchiveValue::GetString({"props", "obtain_props_last_day"}), "2026-12-23");
    CountDown::SetCountDownStatus(false);
    // Starts the clock with an end time, so that the 0 checked at the end of the test comes from
    // the new day and not from the default.
    CountDown::CountDownTime();
    EXPECT_TRUE(CountDown::IsSameDay());
    EXPECT_FALSE(CountDown::GetCountDownStatus());

    // 15:59 UTC is 23:59 on the game clock, still the same day; two minutes later it is not.
    clock.Set(Platform::DateTime::FromParts(2026, 12, 23, 15, 59, 0));
    EXPECT_TRUE(CountDown::IsSameDay());
    clock.AdvanceSeconds(120);
    EXPECT_FALSE(CountDown::IsSameDay());
    EXPECT_EQ(ArchiveValue::GetString({"props", "obtain_props_last_day"}), "2026-12-24");
    // The status was set to false on the day before. The IsSameDay call that found the new day
    // turned it to true and cleared the running countdown.
    EXPECT_TRUE(CountDown::GetCountDownStatus());
    EXPECT_EQ(ArchiveValue::GetInt({"props", "count_down_start_time"}), 0);
}

// The default has an empty day for this hint, so the first call sees a new day and takes the count
// from 2 to 0. That call also marks the day, which is why the second one leaves the 2 alone.
TEST_F(Props, TheSaveBoxHintCounterStartsAgainOnANewDay) {
    ArchiveValue::SetInt({"newbie", "current_save_box_count_guide"}, 2);
    CountDown::ResetSaveBoxGuideLimit();
    EXPECT_EQ(ArchiveValue::GetInt({"newbie", "current_save_box_count_guide"}), 0);
    ArchiveValue::SetInt({"newbie", "current_save_box_count_guide"}, 2);
    CountDown::ResetSaveBoxGuideLimit();
    EXPECT_EQ(ArchiveValue::GetInt({"newbie", "current_save_box_count_guide"}), 2) << "same day";
}

}  // namespace
