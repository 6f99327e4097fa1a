// The first page of each board, kept in memory between uploads that cannot change it. Reads far
// outnumber uploads, and most uploads land below the page's last score, so the page usually
// stays. A version per board keeps a read that raced a change from storing a stale page.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Server {

class RankPageCache final {
public:
    struct Page final {
        std::vector<std::int64_t> userIds;
        std::vector<std::int64_t> scores;
        /// The "rank_data" array as JSON text.
        std::string rankData;
        /// Unix seconds the page was read from the store.
        std::int64_t builtAt = 0;
    };

    /// The cached page of key, or null; version is what Store must be given afterwards.
    std::shared_ptr<const Page> Find(const std::string& key, std::uint64_t& version);
    /// Keeps page unless key changed since Find gave out version.
    void Store(const std::string& key, std::uint64_t version, std::shared_ptr<const Page> page);
    /// After a committed change of userId's score on key's board; pageSize is the page's length.
    void ScoreChanged(const std::string& key, std::int64_t userId, std::int64_t score, std::size_t pageSize);
    /// Drops every page (a user name changed).
    void Clear();

private:
    struct Slot final {
        std::uint64_t version = 0;
        std::shared_ptr<const Page> page;
    };
    std::mutex _mutex;
    std::unordered_map<std::string, Slot> _slots;
};

}  // namespace Server
