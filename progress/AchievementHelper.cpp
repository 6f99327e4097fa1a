// Division is floored, not truncated towards zero, so pages before January 2021 still name a real month and a
// page and its month convert both ways.
#include "progress/AchievementHelper.h"

namespace Modules::Achievement::Scripts {

namespace {

// Floor division, so that a page before 2021 still names a real month instead of month 0.
int FloorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

std::string Helper::GetDateStringByDateIndex(int index) {
    const int year = FloorDiv(index, 12) + FIRST_YEAR;
    const int month = index - FloorDiv(index, 12) * 12 + 1;
    return std::to_string(year) + "-" + std::to_string(month);
}

int Helper::GetDateIndex(int year, int month) {
    return (year - FIRST_YEAR) * 12 + (month - 1);
}

Platform::DateTime Helper::GetDateTimeByDateIndex(int index) {
    const int year = FloorDiv(index, 12) + FIRST_YEAR;
    const int month = index - FloorDiv(index, 12) * 12 + 1;
    return Platform::DateTime::FromParts(year, month, 1);
}

}  // namespace Modules::Achievement::Scripts
