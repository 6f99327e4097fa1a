// The archive's day keys: year, month and day of the game clock ("2026-3-7"). Archives of older
// versions hold month and day only ("3-7"); such a key naming today's month and day is read as this
// year's, and any other as a day gone by. Keys are compared as dates, so a clock set back is seen
// as such: what was recorded for a later day is left alone.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace Main {

class DayKey final {
public:
    /// Today's key on the game clock.
    static std::string Today();
    /// The key of the game clock's day of date.
    static std::string Of(const Platform::DateTime& date);
    /// stored with the year added when it is a key without one that names today's month and day;
    /// otherwise stored as it is.
    static std::string Upgrade(const std::string& stored);
    /// A key with year, month and day.
    static bool IsWhole(const std::string& key);
    /// Negative, 0 or positive as day a lies before, on or after day b. A text that is not a
    /// whole key (empty, without a year) lies before every key.
    static int Compare(const std::string& a, const std::string& b);
    /// Logs once per run when today lies before latest, or far after it, or before the game
    /// existed: a clock set wrong.
    static void CheckClock(const std::string& latest);
    /// Forgets that the clock was reported. For tests.
    static void Reset();
};

}  // namespace Main
