// Day keys are parsed by hand, each part one to four digits, so a malformed key is refused rather than read
// as a day; the last moment of a day is on the latest clock, so a daily board outlives every country's day.
#include "server/GameDay.h"

#include <charconv>
#include <cstdio>

#include "platform/DateTime.h"

namespace Server::GameDay {

namespace {

constexpr std::int64_t DAY_SECONDS = 86400;

/// A decimal part of one to four digits ending at stop or at the end; advances at.
bool ReadPart(const std::string& text, std::size_t& at, char stop, int& out) {
    const std::size_t end = stop ? text.find(stop, at) : text.size();
    if (end == std::string::npos || end == at || end - at > 4 || text[at] == '0') return false;
    const auto [last, ec] = std::from_chars(text.data() + at, text.data() + end, out);
    if (ec != std::errc() || last != text.data() + end) return false;
    at = end + 1;
    return true;
}

}  // namespace

std::optional<std::int64_t> Number(const std::string& dayKey) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadPart(dayKey, at, '-', year) || !ReadPart(dayKey, at, '-', month) ||
        !ReadPart(dayKey, at, 0, day))
        return std::nullopt;
    if (year < 1970 || month > 12 || day > Platform::DateTime::DaysInMonth(year, month)) return std::nullopt;
    return Platform::DateTime::FromParts(year, month, day).UnixSeconds() / DAY_SECONDS;
}

std::string IsoDate(std::int64_t dayNumber) {
    const auto date = Platform::DateTime::FromUnixSeconds(dayNumber * DAY_SECONDS);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    return text;
}

std::string Key(std::int64_t dayNumber) {
    const auto date = Platform::DateTime::FromUnixSeconds(dayNumber * DAY_SECONDS);
    return std::to_string(date.Year()) + "-" + std::to_string(date.Month()) + "-" +
           std::to_string(date.Day());
}

std::int64_t LastMoment(std::int64_t dayNumber) {
    return (dayNumber + 1) * DAY_SECONDS + 8 * 3600;
}

}  // namespace Server::GameDay
