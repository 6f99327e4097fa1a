// A calendar reading: a moment counted in milliseconds from 1970-01-01 00:00, split into
// proleptic Gregorian date parts. It carries no zone; a shifted clock (such as the game clock,
// UTC plus or minus eight hours) is a DateTime moved by whole hours with AddHours.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class DateTime final {
public:
    DateTime() = default;
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    static DateTime FromUnixSeconds(std::int64_t seconds);
    /// Month 1..12, day 1..31, hour 0..23; out-of-range parts roll over like a calendar would.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    /// Days in the month, 28..31; month 1..12.
    static int DaysInMonth(int year, int month);

    DateTime AddHours(std::int64_t hours) const;
    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime AddMilliseconds(std::int64_t milliseconds) const;

    int Year() const;
    int Month() const;   ///< 1..12
    int Day() const;     ///< 1..31
    int Hour() const;    ///< 0..23
    int Minute() const;  ///< 0..59
    int Second() const;  ///< 0..59
    int Millisecond() const;
    /// Sunday 0 .. Saturday 6.
    int DayOfWeek() const;
    /// Seconds since this reading's midnight, 0..86399.
    int SecondOfDay() const;

    /// Whole seconds since the epoch, rounded down.
    std::int64_t UnixSeconds() const;
    std::int64_t UnixMilliseconds() const { return _milliseconds; }
    /// "20261223-064337": sortable, and safe in file names and preference keys.
    std::string CompactText() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit DateTime(std::int64_t milliseconds) : _milliseconds(milliseconds) {}
    std::int64_t _milliseconds = 0;
};

}  // namespace Platform
