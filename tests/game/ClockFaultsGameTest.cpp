// What a player earned stays earned when the clock jumps: the real game, headless, one run per
// visit with the data folder kept, the clock set through --clock back a day and forward again.
// The day's total (and so its trophy) is never lowered, and the day's free props come once.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;

// The debug panel's +5000 to today's total, then every prop the props window gives today (the
// first free, the others for a video, which succeeds at once without a host).
const std::string kVisit =
    "wait 0.5\ntap Main(Clone)/BtnTest\nwait 0.5\ntap Test(Clone)/Main/BtnScoreTotal\n"
    "tap Test(Clone)/Main/BtnClose\nwait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n"
    "tap Game(Clone)/Root/Btn_Rotate/Btn_Props/Btn_Add\nwait 0.5\n"
    "tap PropsUIWindow(Clone)/Main/Btn_Obtain\nwait 0.2\ntap PropsUIWindow(Clone)/Main/Btn_Obtain\nwait 0.2\n"
    "tap PropsUIWindow(Clone)/Main/Btn_Obtain\nwait 0.2\ntap PropsUIWindow(Clone)/Main/Btn_Close\nwait 0.3\n";

TEST(ClockFaultsGame, ADayVisitedAgainAfterTheClockWentBackKeepsItsTotalAndGivesNoPropsTwice) {
    Testing::TempFolder dir;
    ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    struct Visit {
        const char* clock;  // UTC; the domestic game clock is 8 hours ahead
        int propsAfter;
        Json achievement;
    };
    const Visit visits[] = {
        {"2026-03-08T02:00:00Z", 6, Json{{"2026-3-8", 5000}}},
        {"2026-03-07T02:00:00Z", 6, Json{{"2026-3-8", 5000}, {"2026-3-7", 5000}}},
        {"2026-03-08T04:00:00Z", 6, Json{{"2026-3-8", 10000}, {"2026-3-7", 5000}}},
        {"2026-03-09T02:00:00Z", 9, Json{{"2026-3-8", 10000}, {"2026-3-7", 5000}, {"2026-3-9", 5000}}},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.clock);
        const std::string dump = (dir / "visit.json").string();
        const Testing::HeadlessRun run =
            Testing::RunCubrik(dir.Path(), kVisit + "dump " + dump + "\nkey back\n",
                               std::string(" --clock ") + v.clock + " --log " + (dir / "log.txt").string());
        ASSERT_EQ(run.status, 0) << run.errors;
        const Json after = Json::parse(Testing::TempFolder::ReadFile(dump));
        EXPECT_EQ(after["rotateProps"], v.propsAfter);
        EXPECT_EQ(after["archive"]["achievement"], v.achievement);
        const std::string log = Testing::TempFolder::ReadFile(dir / "log.txt");
        EXPECT_EQ(
            log.find("Clock: the game clock's day 2026-3-7 lies before the latest day played, 2026-3-8") !=
                std::string::npos,
            std::string(v.clock).rfind("2026-03-07", 0) == 0)
            << log;
    }
}

}  // namespace
