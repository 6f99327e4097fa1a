// Date parts through the standard calendar types, which are exact for every representable day.
#include "platform/DateTime.h"

#include <chrono>
#include <cstdio>

namespace Platform {

namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_DAY = 86400 * MS_PER_SECOND;

// C++ division rounds toward zero, which would put moments before 1970 on the wrong day. When
// there is a remainder and the signs differ, the quotient goes down by one: -1 ms divided by a day
// gives 0, then -1, which is 1969-12-31.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::chrono::year_month_day Civil(std::int64_t ms) {
    return std::chrono::year_month_day{sys_days{days{FloorDiv(ms, MS_PER_DAY)}}};
}

// Because the day is floored, the result stays in 0..86399999 before the epoch too: -1 ms gives -1
// + 86400000 = 86399999, the last millisecond of its day. The time-of-day getters rely on it never
// being negative.
std::int64_t MillisecondOfDay(std::int64_t ms) {
    return ms - FloorDiv(ms, MS_PER_DAY) * MS_PER_DAY;
}

}  // namespace

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
    return DateTime(ms);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    return DateTime(seconds * MS_PER_SECOND);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // Month overflow is carried into the year first, then the day count may run past the month.
    const std::int64_t monthIndex = static_cast<std::int64_t>(year) * 12 + (month - 1);
    // Month 14 of 2026 gives index 24325, so year 2027 and month 2; month 0 gives 24311, so
    // December 2025. The floor keeps m in 1..12 even for a negative index.
    const int y = static_cast<int>(FloorDiv(monthIndex, 12));
    const unsigned m = static_cast<unsigned>(monthIndex - static_cast<std::int64_t>(y) * 12 + 1);
    const sys_days first{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{1}};
    // Counting on from the first of the month lets any day number roll over: April 31 becomes May
    // 1, and day 0 is the last day of the month before.
    const std::int64_t dayNumber = first.time_since_epoch().count() + (day - 1);
    const std::int64_t seconds = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
    return DateTime(dayNumber * MS_PER_DAY + seconds * MS_PER_SECOND);
}

int DateTime::DaysInMonth(int year, int month) {
    using namespace std::chrono;
    // The calendar type settles leap years, so February has 29 days in 2028 but 28 in 2100. Unlike
    // FromParts, the month is not rolled over here and must already be 1..12.
    const year_month_day_last last{std::chrono::year{year} /
                                   std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

DateTime DateTime::AddHours(std::int64_t hours) const {
    return DateTime(_milliseconds + hours * 3600 * MS_PER_SECOND);
}
DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    return DateTime(_milliseconds + seconds * MS_PER_SECOND);
}
DateTime DateTime::AddMilliseconds(std::int64_t ms) const {
    return DateTime(_milliseconds + ms);
}

int DateTime::Year() const {
    return static_cast<int>(Civil(_milliseconds).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Civil(_milliseconds).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Civil(_milliseconds).day()));
}
int DateTime::Hour() const {
    return SecondOfDay() / 3600;
}
int DateTime::Minute() const {
    // Dividing first gives the minute of the day, and the remainder drops the full hours. At
    // 06:43:37 the second of the day is 24217, so 403 minutes, and 403 % 60 = 43.
    return SecondOfDay() / 60 % 60;
}
int DateTime::Second() const {
    return SecondOfDay() % 60;
}
int DateTime::Millisecond() const {
    return static_cast<int>(MillisecondOfDay(_milliseconds) % MS_PER_SECOND);
}

int DateTime::DayOfWeek() const {
    // Day 0 was a Thursday, so it gives 4. The floored day number keeps the weekday right before
    // 1970.
    const std::chrono::weekday weekday{sys_days{days{FloorDiv(_milliseconds, MS_PER_DAY)}}};
    return static_cast<int>(weekday.c_encoding());
}

int DateTime::SecondOfDay() const {
    return static_cast<int>(MillisecondOfDay(_milliseconds) / MS_PER_SECOND);
}

std::string DateTime::CompactText() const {
    char text[48];
    // Zero padding to fixed widths makes text order match time order for years 0 to 9999. Readings
    // within the same second give the same text, so a caller that needs unique names must add
    // something of its own.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return text;
}

std::int64_t DateTime::UnixSeconds() const {
    return FloorDiv(_milliseconds, MS_PER_SECOND);
}

}  // namespace Platform
