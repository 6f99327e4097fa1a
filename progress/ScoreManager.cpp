// The level tables are checked at compile time to be ascending and to end where they should; additions
// saturate, since a damaged archive can hold a total near the limit.
#include "progress/ScoreManager.h"

#include <limits>

#include "progress/ArchiveValue.h"
#include "progress/DayKey.h"
#include "progress/Helper.h"

namespace Main {

namespace {

constexpr ScoreManager::LevelLines DAY_LINES = {
    -100,   500,    1000,   1500,   2000,   2500,   3000,   4000,   6000,   9000,   13000,  18000,  24000,
    31000,  39000,  48000,  58000,  69000,  81000,  94000,  108000, 123000, 139000, 156000, 174000, 193000,
    213000, 234000, 256000, 279000, 303000, 328000, 354000, 381000, 409000, 438000, 468000, 499000, 531000,
    564000, 598000, 633000, 669000, 706000, 744000, 783000, 823000, 864000, 906000, 949000, 1000000};

constexpr ScoreManager::LevelLines TotalLines() {
    ScoreManager::LevelLines lines = DAY_LINES;
    for (std::size_t i = 1; i < lines.size(); ++i) lines[i] *= 10;
    return lines;
}
constexpr ScoreManager::LevelLines TOTAL_LINES = TotalLines();

constexpr ScoreManager::LevelLines HIGHEST_LINES = {
    -100,  50,    100,   150,   200,   250,   300,   400,   500,   600,   700,   900,   1100,
    1300,  1500,  1700,  2200,  2700,  3200,  3700,  4200,  5200,  6200,  7200,  8200,  9200,
    11200, 13200, 15200, 17200, 19200, 22200, 25200, 28200, 31200, 34200, 38200, 42200, 46200,
    50200, 54200, 59200, 64200, 69200, 74200, 79200, 84200, 89200, 94200, 99200, 104200};

constexpr bool Ascending(const ScoreManager::LevelLines& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i] <= lines[i - 1]) return false;
    return true;
}
static_assert(Ascending(DAY_LINES) && Ascending(TOTAL_LINES) && Ascending(HIGHEST_LINES));
static_assert(TOTAL_LINES[50] == 10000000 && HIGHEST_LINES[50] == 104200);

// A damaged archive can hold a total near the limit; adding to it must not overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

std::string ScoreManager::GetCurrentDate() {
    return DayKey::Today();
}

std::int64_t ScoreManager::GetScoreTotal() {
    return ArchiveValue::GetLong({"score", "score_total"});
}

std::int64_t ScoreManager::GetScoreHighest() {
    return ArchiveValue::GetLong({"score", "score_highest"});
}

std::int64_t ScoreManager::GetScoreDayHighest() {
    return DayCheck("score_day_highest", GetCurrentDate());
}

std::int64_t ScoreManager::PeekScoreDayHighest() {
    const std::string today = GetCurrentDate();
    if (DayKey::Upgrade(ArchiveValue::GetString({"score", "score_day_highest", "date"})) != today)
        return Recorded("score_day_highest", today);
    return ArchiveValue::GetLong({"score", "score_day_highest", "value"});
}

std::int64_t ScoreManager::GetScoreDayTotal() {
    return DayCheck("score_day_total", GetCurrentDate());
}

std::int64_t ScoreManager::Recorded(const char* record, const std::string& day) {
    if (std::string_view(record) == "score_day_highest")
        return ArchiveValue::Has({"score", "day_highest", day})
                   ? ArchiveValue::GetLong({"score", "day_highest", day})
                   : 0;
    return ArchiveValue::Has({"achievement", day}) ? ArchiveValue::GetLong({"achievement", day}) : 0;
}

void ScoreManager::RaiseRecorded(const char* record, const std::string& day, std::int64_t value) {
    if (Recorded(record, day) >= value) return;
    if (std::string_view(record) == "score_day_highest")
        ArchiveValue::SetLong({"score", "day_highest", day}, value);
    else
        ArchiveValue::SetLong({"achievement", day}, value);
}

std::int64_t ScoreManager::DayCheck(const char* record, const std::string& today) {
    const std::string stored = ArchiveValue::GetString({"score", record, "date"});
    const std::string day = DayKey::Upgrade(stored);
    if (day == today) {
        if (stored != day) ArchiveValue::SetString({"score", record, "date"}, day);
        return ArchiveValue::GetLong({"score", record, "value"});
    }
    DayKey::CheckClock(day);
    // The record follows the clock's day, but what each day earned stays in the archive by date,
    // so a clock set back and forward again finds the day as it was left.
    // Totals are kept by date with every count; a best kept only in its record is kept now.
    if (std::string_view(record) == "score_day_highest" && DayKey::IsWhole(day))
        RaiseRecorded(record, day, ArchiveValue::GetLong({"score", record, "value"}));
    ArchiveValue::SetString({"score", record, "date"}, today);
    ArchiveValue::SetLong({"score", record, "value"}, Recorded(record, today));
    return ArchiveValue::GetLong({"score", record, "value"});
}

void ScoreManager::IncrScoreDayTotal(std::int64_t score, const std::string& date) {
    ArchiveValue::SetLong({"score", "score_total"}, SaturatingAdd(GetScoreTotal(), score));
    const std::string today = GetCurrentDate();
    if (DayKey::Upgrade(date) != today) return;
    // After a round start the record is already today's and the check changes nothing; a count
    // with no round before it (the debug panel) must not add to a total left from another day.
    const std::int64_t total = SaturatingAdd(DayCheck("score_day_total", today), score);
    ArchiveValue::SetLong({"score", "score_day_total", "value"}, total);
    RaiseRecorded("score_day_total", today, total);
}

bool ScoreManager::SetScoreDayHighest(std::int64_t score, const std::string& date) {
    if (score < GetScoreDayHighest()) return false;
    const std::string today = GetCurrentDate();
    if (DayKey::Upgrade(date) != today) return false;
    ArchiveValue::SetLong({"score", "score_day_highest", "value"}, score);
    RaiseRecorded("score_day_highest", today, score);
    return SetScoreHighest(score);
}

bool ScoreManager::SetScoreHighest(std::int64_t score) {
    if (GetScoreHighest() >= score) return false;
    ArchiveValue::SetLong({"score", "score_highest"}, score);
    return true;
}

ScoreManager::LevelRecord ScoreManager::CreateLevel(std::int64_t score, const LevelLines& lines) {
    // The walk starts at line 1: everything below it is level 0, which also keeps a score under
    // the first line (never dealt, scores are not negative) from indexing before the table.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (score < lines[i]) {
            return {{"level", static_cast<std::int64_t>(i - 1)},
                    {"level_next", static_cast<std::int64_t>(i)},
                    {"level_line", lines[i - 1]},
                    {"level_line_next", lines[i]}};
        }
    }
    return {{"level", 50}, {"level_next", 50}, {"level_line", lines[50]}, {"level_line_next", lines[50]}};
}

ScoreManager::LevelRecord ScoreManager::CreateScoreDayTotalLevel(std::int64_t score) {
    return CreateLevel(score, DAY_LINES);
}
ScoreManager::LevelRecord ScoreManager::CreateScoreTotalLevel(std::int64_t score) {
    return CreateLevel(score, TOTAL_LINES);
}
ScoreManager::LevelRecord ScoreManager::CreateScoreHighestTotalLevel(std::int64_t score) {
    return CreateLevel(score, HIGHEST_LINES);
}

ScoreManager::LevelLines ScoreManager::CreateScoreDayLevelLines() {
    return DAY_LINES;
}
ScoreManager::LevelLines ScoreManager::CreateScoreLevelLines() {
    return TOTAL_LINES;
}
ScoreManager::LevelLines ScoreManager::CreateScoreHighestLevelLines() {
    return HIGHEST_LINES;
}

}  // namespace Main
