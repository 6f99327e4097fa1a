// Refusal counting on a pinned clock: each kind writes its first refusal at once, then a line a second
// at most with everything counted since, and what is left is written when the server stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/RefusalLog.h"

TEST(RefusalLog, EachKindWritesALineASecondWithItsCountAndTheRestAtTheEnd) {
    std::vector<std::string> lines;
    std::int64_t now = 5'000;
    {
        Server::RefusalLog log([&](const std::string& line) { lines.push_back(line); }, [&] { return now; });
        for (int i = 0; i < 5; ++i) log.Count("401", "GET /scores/rank");
        log.Count("431 request head too large");
        now += 999;
        log.Count("401", "POST /scores");
        EXPECT_EQ(lines, (std::vector<std::string>{"refused 1 x 401 (latest: GET /scores/rank)",
                                                   "refused 1 x 431 request head too large"}));
        now += 1;
        log.Count("401", "PATCH /users/100001");
        EXPECT_EQ(lines.back(), "refused 6 x 401 (latest: PATCH /users/100001)");
        log.Count("401", "GET /scores/rank");
        log.Flush();
        log.Flush();
    }
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "refused 1 x 401 (latest: GET /scores/rank)");
}
