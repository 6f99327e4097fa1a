// Keys are parsed back into numbers to compare them, since "2026-10-1" sorts before "2026-9-30" as
// text. A clock more than a year ahead of the latest day played, or before 2021, is taken as set wrong.
#include "progress/DayKey.h"

#include <charconv>
#include <optional>
#include <tuple>

#include "platform/Log.h"
#include "progress/Helper.h"

namespace Main {

namespace {

using Date = std::tuple<int, int, int>;

// Limits CheckClock to one log line until Reset.
bool reported = false;

// Reads three numbers joined by '-', with or without leading zeros: "2026-9-30" and "2026-09-30"
// give the same date. Anything missing, left over or too large for an int gives nullopt.
std::optional<Date> Parse(const std::string& key) {
    int parts[3] = {0, 0, 0};
    const char* at = key.data();
    const char* end = key.data() + key.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next == at) return std::nullopt;
        at = next;
        if (i < 2) {
            if (at == end || *at != '-') return std::nullopt;
            ++at;
        }
    }
    if (at != end || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
    return Date{parts[0], parts[1], parts[2]};
}

// Whole days from 1970-01-01 (proleptic Gregorian), for a distance between two keys.
long DayNumber(const Date& date) {
    auto [y, m, d] = date;
    // January and February count to the year before, which puts the leap day at the end of a year.
    // For 1970-1-1, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and the result is 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::string DayKey::Today() {
    return Of(Helper::CreateDateTime());
}

std::string DayKey::Of(const Platform::DateTime& date) {
    return Helper::CreateFullDateKey(date);
}

std::string DayKey::Upgrade(const std::string& stored) {
    // One reading serves both keys, so midnight cannot fall between them.
    const Platform::DateTime now = Helper::CreateDateTime();
    return stored == Helper::CreateDayKey(now) ? Of(now) : stored;
}

bool DayKey::IsWhole(const std::string& key) {
    return Parse(key).has_value();
}

int DayKey::Compare(const std::string& a, const std::string& b) {
    const std::optional<Date> x = Parse(a), y = Parse(b);
    // An unreadable key ranks before any readable one, and two unreadable ones are equal.
    // CountDown::IsNewDay thus treats an unreadable stored day as a past one.
    if (!x || !y) return (x ? 1 : 0) - (y ? 1 : 0);
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

void DayKey::CheckClock(const std::string& latest) {
    if (reported) return;
    const std::string today = Today();
    const std::optional<Date> now = Parse(today), last = Parse(latest);
    if (!now) return;
    std::string problem;
    if (std::get<0>(*now) < 2021)
        problem = "lies before the game existed";
    else if (last && *now < *last)
        problem =
            "lies before the latest day played, " + latest + "; nothing recorded for later days is changed";
    else if (last && DayNumber(*now) - DayNumber(*last) > 366)
        problem = "lies more than a year after the latest day played, " + latest;
    if (problem.empty()) return;
    reported = true;
    Platform::Log::Write("Clock: the game clock's day " + today + " " + problem);
}

void DayKey::Reset() {
    reported = false;
}

}  // namespace Main
