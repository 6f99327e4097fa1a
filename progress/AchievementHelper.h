// The month pages of the achievement window are counted from January 2021: page 0 is 2021-1,
// page 12 is 2022-1. These turn a page into its "year-month" text and the game clock's month
// into its page.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace Modules::Achievement::Scripts {

class Helper final {
public:
    static constexpr int FIRST_YEAR = 2021;

    /// "{0}-{1}": year and month of a page without leading zeros, e.g. 2 gives "2021-3".
    static std::string GetDateStringByDateIndex(int index);
    /// The page of a month: (year - 2021) * 12 + (month - 1).
    static int GetDateIndex(int year, int month);
    static int GetDateIndex(const Platform::DateTime& date) {
        return GetDateIndex(date.Year(), date.Month());
    }
    /// The first day of a page's month, 00:00.
    static Platform::DateTime GetDateTimeByDateIndex(int index);
};

}  // namespace Modules::Achievement::Scripts
