// The races of the cached first page: a read that overlapped a change must not store its stale page, and only
// changes that can reach the full page may drop it.
#include <gtest/gtest.h>

#include "server/RankPageCache.h"

using Server::RankPageCache;

namespace {

std::shared_ptr<const RankPageCache::Page> PageOf(std::vector<std::int64_t> users,
                                                  std::vector<std::int64_t> scores) {
    auto page = std::make_shared<RankPageCache::Page>();
    page->userIds = std::move(users);
    page->scores = std::move(scores);
    return page;
}

}  // namespace

TEST(RankPageCache, AReadThatRacedAChangeDoesNotStoreItsStalePage) {
    RankPageCache cache;
    std::uint64_t version = 0;
    EXPECT_EQ(cache.Find("b", version), nullptr);
    cache.ScoreChanged("b", 7, 10, 2);  // committed while the read was querying
    cache.Store("b", version, PageOf({1, 2}, {30, 20}));
    EXPECT_EQ(cache.Find("b", version), nullptr);
    cache.Store("b", version, PageOf({1, 2}, {30, 20}));
    EXPECT_NE(cache.Find("b", version), nullptr);
}

TEST(RankPageCache, OnlyChangesThatCanReachTheFullPageDropIt) {
    struct Case {
        const char* what;
        std::int64_t user;
        std::int64_t score;
        std::size_t pageSize;
        bool kept;
    };
    const Case cases[] = {
        {"below the last entry", 9, 10, 2, true},  {"equal to the last entry, reached later", 9, 20, 2, true},
        {"above the last entry", 9, 21, 2, false}, {"a user on the page", 2, 5, 2, false},
        {"page not full", 9, 1, 3, false},
    };
    for (const Case& c : cases) {
        RankPageCache cache;
        std::uint64_t version = 0;
        cache.Find("b", version);
        cache.Store("b", version, PageOf({1, 2}, {30, 20}));
        cache.ScoreChanged("b", c.user, c.score, c.pageSize);
        EXPECT_EQ(cache.Find("b", version) != nullptr, c.kept) << c.what;
    }
    RankPageCache cache;
    std::uint64_t version = 0;
    cache.Find("b", version);
    cache.Store("b", version, PageOf({1, 2}, {30, 20}));
    cache.Clear();
    EXPECT_EQ(cache.Find("b", version), nullptr);
}
