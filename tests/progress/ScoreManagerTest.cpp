// The four score records across day boundaries of the game clock, the level tables at their
// lines, and the score texts.
#include "progress/ScoreManager.h"

#include <gtest/gtest.h>

#include "progress/ArchiveValue.h"
#include "progress/DayKey.h"
#include "progress/Helper.h"
#include "tests/progress/ArchiveFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using Main::ArchiveManager;
using Main::ArchiveValue;
using Main::Helper;
using Main::ScoreManager;
using Platform::DateTime;

// Loads the archive up front, because the helpers below index straight into it. Tests use them to
// set up records directly, including ones ScoreManager itself would not write.
class ScoreManagerTest : public Testing::ArchiveFixture {
protected:
    ScoreManagerTest() { Load(); }

    /// Pins the game clock (domestic: UTC + 8 h) to a local reading.
    void SetGameClock(int year, int month, int day, int hour, int minute) {
        // Turns the local reading back to UTC: 23:50 on 23 December becomes 15:50 UTC. It relies
        // on the offset of 8 hours set by the fixture, so it does not fit a test that changes the
        // region.
        clock.Set(DateTime::FromParts(year, month, day, hour, minute).AddHours(-8));
    }
    Json& Score() { return ArchiveManager::archive["score"]; }
    Json& Achievement() { return ArchiveManager::archive["achievement"]; }
};

// The first two rows take the same moment, 23:30 UTC, and land on different days, the 24th at +8
// hours and the 23rd at -8. Later rows cross the end of the year in both directions.
TEST_F(ScoreManagerTest, GameClockAndDayKeys) {
    struct Case {
        DateTime utc;
        bool oversea;
        // Neither key pads its numbers, so 7 March reads "3-7". Days must therefore not be ordered
        // by comparing keys as text: "2026-12-9" would sort after "2026-12-10".
        const char* dayKey;
        const char* fullKey;
        int hour, minute;
    };
    const Case cases[] = {
        {DateTime::FromParts(2026, 12, 23, 23, 30), false, "12-24", "2026-12-24", 7, 30},
        {DateTime::FromParts(2026, 12, 23, 23, 30), true, "12-23", "2026-12-23", 15, 30},
        {DateTime::FromParts(2026, 12, 31, 16, 0), false, "1-1", "2027-1-1", 0, 0},
        {DateTime::FromParts(2027, 1, 1, 7, 59), true, "12-31", "2026-12-31", 23, 59},
        {DateTime::FromParts(2024, 2, 29, 3, 7), false, "2-29", "2024-2-29", 11, 7},
        {DateTime::FromParts(2021, 3, 6, 20, 0), false, "3-7", "2021-3-7", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullKey);
        clock.Set(c.utc);
        Helper::SetRegionOffsetHours(c.oversea ? -8 : 8);
        const DateTime game = Helper::CreateDateTime();
        EXPECT_EQ(game.Hour(), c.hour);
        EXPECT_EQ(game.Minute(), c.minute);
        EXPECT_EQ(ScoreManager::GetCurrentDate(), c.fullKey);
        EXPECT_EQ(Helper::CreateDayKey(game), c.dayKey);
        EXPECT_EQ(Helper::CreateFullDateKey(game), c.fullKey);
    }
}

TEST_F(ScoreManagerTest, RoundAcrossMidnightCountsForTheTotalOnly) {
    SetGameClock(2026, 12, 23, 23, 50);
    Score()["score_highest"] = 300;
    const std::string roundDate = ScoreManager::GetCurrentDate();
    // These two reads are not without effect: they move the day records to the round's day. They
    // have to come before the copy below, or the comparison at the end would see that change.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 0);
    // A copy by value, so it keeps the records as they were while the live document goes on
    // changing.
    const Json dayRecords = Score();

    // 23:50 plus twenty minutes is 00:10 on the 24th, while roundDate still names the 23rd.
    clock.AdvanceSeconds(20 * 60);
    // The day passed in is the one the round began on. As it no longer matches the game clock, the
    // 500 points go to the all-time total and to no day record or trophy entry.
    ScoreManager::IncrScoreDayTotal(500, roundDate);
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(500, roundDate));

    EXPECT_EQ(ScoreManager::GetScoreTotal(), 500);
    EXPECT_EQ(Score()["score_day_total"], dayRecords["score_day_total"]);
    // 500 would beat the old best of 300, but a round that ran past midnight sets no best score
    // either.
    EXPECT_EQ(Score()["score_highest"], 300);
    EXPECT_TRUE(Achievement().empty());
    // The next read on the new day resets the day records.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    // The read itself has stored the new date, so a getter changes the archive here.
    EXPECT_EQ(Score()["score_day_total"]["date"], "2026-12-24");
}

// The return value speaks of the all-time best only. With 1000 the day's best rises from 800 while
// the answer is false; 1001 raises both and gives true.
TEST_F(ScoreManagerTest, RoundEqualToTheBestIsNoNewRecord) {
    SetGameClock(2026, 12, 23, 10, 0);
    const std::string today = ScoreManager::GetCurrentDate();
    Score()["score_highest"] = 1000;
    Score()["score_day_highest"] = {{"date", today}, {"value", 800}};
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(1000, today));
    EXPECT_EQ(Score()["score_day_highest"]["value"], 1000);
    EXPECT_EQ(Score()["score_highest"], 1000);
    // An equal score is refused here as well; the comparison is strict.
    EXPECT_FALSE(ScoreManager::SetScoreHighest(1000));
    EXPECT_TRUE(ScoreManager::SetScoreDayHighest(1001, today));
    // SetScoreDayHighest has raised the all-time best too, without a separate call to
    // SetScoreHighest.
    EXPECT_EQ(Score()["score_highest"], 1001);
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(999, today)) << "below the day best";
    EXPECT_EQ(Score()["score_day_highest"]["value"], 1001);
}

// The round ends once at 800 and, after the revival, again at 1000. The totals add both ends and
// reach 1800, while the best scores take the larger one, 1000.
TEST_F(ScoreManagerTest, RevivedRoundAddsItsScoreAtBothEnds) {
    SetGameClock(2026, 12, 23, 10, 0);
    Achievement()["2026-12-22"] = 70;
    const std::string roundDate = ScoreManager::GetCurrentDate();
    ScoreManager::GetScoreDayTotal();
    ScoreManager::IncrScoreDayTotal(800, roundDate);
    EXPECT_TRUE(ScoreManager::SetScoreDayHighest(800, roundDate));
    EXPECT_EQ(Achievement()["2026-12-23"], 800);
    ScoreManager::IncrScoreDayTotal(1000, roundDate);
    EXPECT_TRUE(ScoreManager::SetScoreDayHighest(1000, roundDate));

    EXPECT_EQ(ScoreManager::GetScoreTotal(), 1800);
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 1800);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 1000);
    EXPECT_EQ(ScoreManager::GetScoreHighest(), 1000);
    // The trophy entry follows the day's total, 1800, and not the best round. The entry of the day
    // before is left as it was.
    EXPECT_EQ(Achievement(), Json::parse(R"({"2026-12-22":70,"2026-12-23":1800})"));
}

TEST_F(ScoreManagerTest, ZeroScoreFirstRoundOfANewDay) {
    SetGameClock(2026, 12, 24, 9, 0);
    Score()["score_highest"] = 700;
    Score()["score_day_highest"] = {{"date", "12-23"}, {"value", 700}};
    const std::string today = ScoreManager::GetCurrentDate();
    // The score of 0 beats nothing, but the call still has to move the day record: yesterday's 700
    // gives way to today's date with 0, and the all-time best keeps its 700.
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(0, today));
    EXPECT_EQ(Score()["score_day_highest"], Json::parse(R"({"date":"2026-12-24","value":0})"));
    EXPECT_EQ(Score()["score_highest"], 700);
    EXPECT_FALSE(ScoreManager::SetScoreHighest(0));
}

TEST_F(ScoreManagerTest, TodaysFirstCountWithoutAnEarlierReadStartsFromZero) {
    // The debug panel counts points with no round start before it; yesterday's total must not
    // be carried into today's total or today's trophy entry.
    SetGameClock(2026, 12, 24, 9, 0);
    Score()["score_day_total"] = {{"date", "12-23"}, {"value", 900}};
    // No getter has run before this call, so IncrScoreDayTotal has to notice the old date by
    // itself. Today's total becomes 50 and not 950.
    ScoreManager::IncrScoreDayTotal(50, ScoreManager::GetCurrentDate());
    EXPECT_EQ(Score()["score_day_total"], Json::parse(R"({"date":"2026-12-24","value":50})"));
    EXPECT_EQ(Achievement(), Json::parse(R"({"2026-12-24":50})"));
    EXPECT_EQ(ScoreManager::GetScoreTotal(), 50);
}

// A key without a year can only be compared by month and day, so on 23 December 2027 "12-23"
// counts as today whichever year it was written in. With "12-22" the total starts from 0.
TEST_F(ScoreManagerTest, DayKeyWithoutYearTakesLastYearsRecordAsToday) {
    SetGameClock(2027, 12, 23, 9, 0);
    Score()["score_day_total"] = {{"date", "12-23"}, {"value", 4200}};
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 4200);
    Score()["score_day_total"]["date"] = "12-22";
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
}

TEST_F(ScoreManagerTest, AFullDayKeyOfLastYearIsAnotherDay) {
    SetGameClock(2027, 12, 23, 9, 0);
    Score()["score_day_total"] = {{"date", "2026-12-23"}, {"value", 4200}};
    Score()["score_day_highest"] = {{"date", "2026-12-23"}, {"value", 900}};
    // The same month and day with another year in the key is a different day, so the 4200 is not
    // taken over.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 0);
    Score()["score_day_total"] = {{"date", "12-23"}, {"value", 4200}};
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 4200)
        << "a key without a year naming today is read as today's";
    EXPECT_EQ(Score()["score_day_total"]["date"], "2027-12-23") << "once: it carries the year from now on";
}

// Back a day and forward again: what the later day earned is found as it was left, every write
// only raises, and the clock set back is logged.
TEST_F(ScoreManagerTest, AClockSetBackAndForwardLowersNothing) {
    SetGameClock(2026, 12, 23, 9, 0);
    const std::string day = ScoreManager::GetCurrentDate();
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    ScoreManager::IncrScoreDayTotal(5000, day);
    EXPECT_TRUE(ScoreManager::SetScoreDayHighest(3000, day));

    SetGameClock(2026, 12, 22, 9, 0);
    const std::string before = ScoreManager::GetCurrentDate();
    // The 22nd has no points yet and reads 0. The 5000 of the 23rd must survive this read,
    // although a single record with one date could not hold both days.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 0);
    ScoreManager::IncrScoreDayTotal(700, before);
    // 700 becomes the best of the 22nd in day_highest, but the all-time best is 3000 from the
    // later day, so the answer is false.
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(700, before)) << "no new all-time best";
    EXPECT_TRUE(
        Logged("Clock: the game clock's day 2026-12-22 lies before the latest day played, 2026-12-23"));

    SetGameClock(2026, 12, 23, 10, 0);
    // Back on the 23rd both values are found again. The achievement object holds a total for each
    // day played here and day_highest a best round, as the comparisons below show.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 5000);
    EXPECT_EQ(ScoreManager::GetScoreDayHighest(), 3000);
    EXPECT_EQ(ScoreManager::PeekScoreDayHighest(), 3000);
    ScoreManager::IncrScoreDayTotal(100, day);
    EXPECT_FALSE(ScoreManager::SetScoreDayHighest(100, day));
    // 5000 + 100 gives 5100 for the 23rd. The 23rd stands first because members keep the order in
    // which they were added, not the order of the calendar.
    EXPECT_EQ(Achievement(), Json::parse(R"({"2026-12-23":5100,"2026-12-22":700})"));
    EXPECT_EQ(Score()["score_day_highest"], Json::parse(R"({"date":"2026-12-23","value":3000})"));
    EXPECT_EQ(Score()["day_highest"], Json::parse(R"({"2026-12-23":3000,"2026-12-22":700})"));
    // The all-time total takes in the points of both days: 5000 + 700 + 100.
    EXPECT_EQ(ScoreManager::GetScoreTotal(), 5800);

    // A day's trophy entry higher than its record (an older version's overwrite) is not lowered.
    Achievement()["2026-12-23"] = 9000;
    // The day's total rises to 5150, which is less than the 9000 in the trophy entry, so the entry
    // keeps the higher number.
    ScoreManager::IncrScoreDayTotal(50, day);
    EXPECT_EQ(Achievement()["2026-12-23"], 9000);
}

TEST_F(ScoreManagerTest, AClockFarAheadOrBeforeTheGameIsLogged) {
    SetGameClock(2026, 12, 23, 9, 0);
    // Makes 23 December 2026 the latest day played, which the warning below is measured against
    // and names.
    ScoreManager::IncrScoreDayTotal(10, ScoreManager::GetCurrentDate());
    SetGameClock(2031, 1, 1, 9, 0);
    // A suspicious date is only logged. The day is used all the same and starts from 0.
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    EXPECT_TRUE(
        Logged("Clock: the game clock's day 2031-1-1 lies more than a year after the latest day played, "
               "2026-12-23"));
    // Clears what DayKey has kept from the first half, so that the reading from 1970 is judged
    // without it.
    Main::DayKey::Reset();
    SetGameClock(1970, 1, 2, 9, 0);
    EXPECT_EQ(ScoreManager::GetScoreDayTotal(), 0);
    EXPECT_TRUE(Logged("Clock: the game clock's day 1970-1-2 lies before the game existed"));
}

TEST_F(ScoreManagerTest, DamagedRecordsNeitherCrashNorOverflow) {
    SetGameClock(2026, 12, 23, 9, 0);
    const std::string today = ScoreManager::GetCurrentDate();
    Score()["score_total"] = "lots";
    // The date is a number and the value a text, both of the wrong type. Writing them after the
    // load keeps the loader's own repair out of the way, so ScoreManager has to cope by itself.
    Score()["score_day_total"] = {{"date", 1223}, {"value", "x"}};
    ScoreManager::IncrScoreDayTotal(50, today);
    EXPECT_EQ(Score()["score_total"], 50) << "a wrong type reads as 0";
    EXPECT_EQ(Score()["score_day_total"], Json::parse(R"({"date":"2026-12-23","value":50})"))
        << "a date that is not text is another day, reset before today's points are added";

    // Only 10 points fit below the 64-bit limit. Adding 100 has to stop at INT64_MAX, since signed
    // overflow is undefined in C++, and the path of the record is logged.
    Score()["score_total"] = INT64_MAX - 10;
    ScoreManager::IncrScoreDayTotal(100, today);
    EXPECT_EQ(Score()["score_total"], INT64_MAX);
    EXPECT_TRUE(Logged("score.score_total"));
}

TEST_F(ScoreManagerTest, LevelRecordsAtTheLines) {
    using Make = ScoreManager::LevelRecord (*)(std::int64_t);
    // The level tables share one signature, so each row carries the function to call together with
    // its score and the four numbers expected back.
    struct Case {
        Make make;
        std::int64_t score, level, next, line, lineNext;
    };
    // A score equal to a line has already reached that level: 499 is level 0 and 500 is level 1.
    // At level 50 there is nothing further, so the next level and the next line repeat the current
    // ones. Level 0 has the line -100, and a score below even that, -500, still gives level 0.
    const Case cases[] = {
        {ScoreManager::CreateScoreDayTotalLevel, 0, 0, 1, -100, 500},
        {ScoreManager::CreateScoreDayTotalLevel, 499, 0, 1, -100, 500},
        {ScoreManager::CreateScoreDayTotalLevel, 500, 1, 2, 500, 1000},
        {ScoreManager::CreateScoreDayTotalLevel, 3999, 6, 7, 3000, 4000},
        {ScoreManager::CreateScoreDayTotalLevel, 999999, 49, 50, 949000, 1000000},
        {ScoreManager::CreateScoreDayTotalLevel, 1000000, 50, 50, 1000000, 1000000},
        {ScoreManager::CreateScoreDayTotalLevel, INT64_MAX, 50, 50, 1000000, 1000000},
        {ScoreManager::CreateScoreTotalLevel, 4999, 0, 1, -100, 5000},
        {ScoreManager::CreateScoreTotalLevel, 5000, 1, 2, 5000, 10000},
        {ScoreManager::CreateScoreTotalLevel, 10000000, 50, 50, 10000000, 10000000},
        {ScoreManager::CreateScoreHighestTotalLevel, 49, 0, 1, -100, 50},
        {ScoreManager::CreateScoreHighestTotalLevel, 1700, 15, 16, 1700, 2200},
        {ScoreManager::CreateScoreHighestTotalLevel, 104199, 49, 50, 99200, 104200},
        {ScoreManager::CreateScoreHighestTotalLevel, 104200, 50, 50, 104200, 104200},
        {ScoreManager::CreateScoreHighestTotalLevel, -500, 0, 1, -100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // The record is compared as a whole, so a missing or additional key fails as well as a
        // wrong number.
        const ScoreManager::LevelRecord expected = {{"level", c.level},
                                                    {"level_next", c.next},
                                                    {"level_line", c.line},
                                                    {"level_line_next", c.lineNext}};
        EXPECT_EQ(c.make(c.score), expected);
    }
}

TEST_F(ScoreManagerTest, LevelTables) {
    const auto day = ScoreManager::CreateScoreDayLevelLines();
    const auto total = ScoreManager::CreateScoreLevelLines();
    const auto highest = ScoreManager::CreateScoreHighestLevelLines();
    EXPECT_EQ(day[0], -100);
    EXPECT_EQ(total[0], -100);
    EXPECT_EQ(highest[0], -100);
    // Starts at 1 because entry 0 is -100 in both tables and not ten times as much.
    for (std::size_t i = 1; i < day.size(); ++i) EXPECT_EQ(total[i], day[i] * 10) << i;
    EXPECT_EQ(day[37], 499000);
    // Pins the step between two neighbouring entries: from 9200 to 11200 the line rises by 2000.
    EXPECT_EQ(highest[25], 9200);
    EXPECT_EQ(highest[26], 11200);
}

// Scores below 1000000 are written out in full, those below 10000000 in thousands, and larger ones
// in millions. The decimal is cut off: rounding would turn 9999999 into 10000.0K, where 9999.9K is
// expected.
TEST(CreateScoreString, TruncatedForms) {
    struct Case {
        std::int64_t score;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {999999, "999999"},
                          {1000000, "1000.0K"},
                          {1000050, "1000.0K"},
                          {1234567, "1234.5K"},
                          {9999999, "9999.9K"},
                          {10000000, "10.0M"},
                          {12345678, "12.3M"},
                          {123456789, "123.4M"},
                          {INT64_MAX, "9223372036854.7M"}};
    for (const auto& c : cases) EXPECT_EQ(Main::Helper::CreateScoreString(c.score), c.text) << c.score;
}

}  // namespace
