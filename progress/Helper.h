// Shared helpers of the progress layer: the game clock that every day-based rule reads, the day
// keys made from it, and the compact score text of every score display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace Main {

class Helper final {
public:
    /// The game clock: UTC now from the installed clock, plus 8 hours for domestic players,
    /// minus 8 hours when the environment is overseas. The device's zone plays no part.
    static Platform::DateTime CreateDateTime();

    /// "{0}-{1}": month and day without leading zeros or year, e.g. "3-7".
    static std::string CreateDayKey(const Platform::DateTime& date);
    /// "{0}-{1}-{2}": year, month and day without leading zeros, e.g. "2021-3-7".
    static std::string CreateFullDateKey(const Platform::DateTime& date);

    /// Plain digits up to 999999, then "1234.5K" up to 9999999, then "12.3M"; never rounded up.
    static std::string CreateScoreString(std::int64_t score);
};

}  // namespace Main
