// Calendar parts must be exact around the places where hand-written date code goes wrong:
// leap days, century years, the epoch, times before it, and shifts across midnight and years.
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace {

using Platform::DateTime;

TEST(DateTime, PartsOfUnixSeconds) {
    struct Case {
        std::int64_t seconds;
        int year, month, day, hour, minute, second, weekday;
    };
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {-1, 1969, 12, 31, 23, 59, 59, 3},
        {951782400, 2000, 2, 29, 0, 0, 0, 2},
        {1709251199, 2024, 2, 29, 23, 59, 59, 4},
        {1798068600, 2026, 12, 23, 23, 30, 0, 3},
        {4107542400, 2100, 3, 1, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const DateTime t = DateTime::FromUnixSeconds(c.seconds);
        EXPECT_EQ(t.Year(), c.year);
        EXPECT_EQ(t.Month(), c.month);
        EXPECT_EQ(t.Day(), c.day);
        EXPECT_EQ(t.Hour(), c.hour);
        EXPECT_EQ(t.Minute(), c.minute);
        EXPECT_EQ(t.Second(), c.second);
        EXPECT_EQ(t.DayOfWeek(), c.weekday);
        EXPECT_EQ(t.UnixSeconds(), c.seconds);
        EXPECT_EQ(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second), t);
    }
}

TEST(DateTime, DaysInMonth) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29}, {2100, 2, 28},
                          {2026, 1, 31}, {2026, 4, 30}, {2026, 12, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateTime, ShiftsAndRollOver) {
    // Eight hours ahead of 23:30 UTC on new year's eve is the next year.
    const DateTime eve = DateTime::FromParts(2026, 12, 31, 23, 30);
    const DateTime ahead = eve.AddHours(8);
    EXPECT_EQ(ahead, DateTime::FromParts(2027, 1, 1, 7, 30));
    EXPECT_EQ(ahead.SecondOfDay(), 7 * 3600 + 30 * 60);
    EXPECT_EQ(eve.AddHours(-8), DateTime::FromParts(2026, 12, 31, 15, 30));
    // Parts past their range carry like a calendar: day 32 of December, month 13.
    EXPECT_EQ(DateTime::FromParts(2026, 12, 32), DateTime::FromParts(2027, 1, 1));
    EXPECT_EQ(DateTime::FromParts(2026, 13, 1), DateTime::FromParts(2027, 1, 1));
    EXPECT_EQ(DateTime::FromParts(2026, 0, 1), DateTime::FromParts(2025, 12, 1));
    // Milliseconds before the epoch still belong to the second that contains them.
    const DateTime justBefore = DateTime::FromUnixMilliseconds(-1);
    EXPECT_EQ(justBefore.UnixSeconds(), -1);
    EXPECT_EQ(justBefore.Millisecond(), 999);
    EXPECT_EQ(DateTime::FromParts(2026, 3, 7, 6, 5, 4).CompactText(), "20260307-060504");
}

TEST(Clock, ManualClockIsInstalledForAScope) {
    const std::int64_t before = Platform::Clock::Current().UnixSeconds();
    EXPECT_GT(before, 1700000000);  // the system clock
    {
        Platform::ManualClock pinned(DateTime::FromParts(2026, 12, 23, 23, 59, 30));
        Platform::ScopedClock scope(pinned);
        EXPECT_EQ(Platform::Clock::Current().UtcNow(), DateTime::FromParts(2026, 12, 23, 23, 59, 30));
        pinned.AdvanceSeconds(45);
        EXPECT_EQ(Platform::Clock::Current().UtcNow(), DateTime::FromParts(2026, 12, 24, 0, 0, 15));
    }
    EXPECT_GE(Platform::Clock::Current().UnixSeconds(), before);
}

TEST(Clock, StartedClockRunsOnFromItsStart) {
    const DateTime start = DateTime::FromParts(2026, 3, 7, 23, 50);
    const Platform::StartedClock clock(start);
    const DateTime first = clock.UtcNow();
    EXPECT_GE(first, start);
    EXPECT_LT(first, start.AddSeconds(60));
    EXPECT_GE(clock.UtcNow(), first);
}

}  // namespace
