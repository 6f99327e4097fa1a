// The player's four score records (all-time total, all-time best, today's best, today's total)
// kept in the save archive, the three level tables that turn a score into a level 0..50, and
// today's day key. Works on the in-memory archive only; callers save it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Main {

class ScoreManager final {
public:
    /// "level", "level_next", "level_line" and "level_line_next".
    using LevelRecord = std::map<std::string, std::int64_t>;
    using LevelLines = std::array<std::int64_t, 51>;

    /// Today's day key on the game clock, e.g. "2026-12-23".
    static std::string GetCurrentDate();

    static std::int64_t GetScoreTotal();
    static std::int64_t GetScoreHighest();
    /// Today's best round; a record left from another day is reset to 0 first (in memory).
    static std::int64_t GetScoreDayHighest();
    /// Today's best round as stored, or 0 for a record of another day, leaving the record as it
    /// is: for readers that may run before the user's region (and so the game clock) is known.
    static std::int64_t PeekScoreDayHighest();
    /// Today's total; a record left from another day is reset to 0 first (in memory).
    static std::int64_t GetScoreDayTotal();

    /// Adds a round's score to the all-time total and, when the round's day key is today's,
    /// to today's total and today's "achievement" entry.
    static void IncrScoreDayTotal(std::int64_t score, const std::string& date);
    /// Records a day best for a round of today that at least equals it; true when the score is
    /// also a new all-time best.
    static bool SetScoreDayHighest(std::int64_t score, const std::string& date);
    /// True, and recorded, only when score beats the all-time best; an equal score is no record.
    static bool SetScoreHighest(std::int64_t score);

    static LevelRecord CreateScoreDayTotalLevel(std::int64_t score);
    static LevelRecord CreateScoreTotalLevel(std::int64_t score);
    static LevelRecord CreateScoreHighestTotalLevel(std::int64_t score);

    static LevelLines CreateScoreDayLevelLines();
    static LevelLines CreateScoreLevelLines();
    static LevelLines CreateScoreHighestLevelLines();

private:
    static std::int64_t DayCheck(const char* record, const std::string& today);
    /// What day earned as kept by date: its total under "achievement", its best under
    /// "score" -> "day_highest"; 0 when nothing is kept.
    static std::int64_t Recorded(const char* record, const std::string& day);
    /// Raises the kept value of day to value; never lowers it.
    static void RaiseRecorded(const char* record, const std::string& day, std::int64_t value);
    static LevelRecord CreateLevel(std::int64_t score, const LevelLines& lines);
};

}  // namespace Main
