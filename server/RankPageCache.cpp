// A score change keeps the cached page only when the page is full, the user is not on it and the new score
// ranks after the last entry; an equal score ranks later, since it was reached later.
#include "server/RankPageCache.h"

#include <algorithm>

namespace Server {

std::shared_ptr<const RankPageCache::Page> RankPageCache::Find(const std::string& key,
                                                               std::uint64_t& version) {
    std::lock_guard guard(_mutex);
    Slot& slot = _slots[key];
    version = slot.version;
    return slot.page;
}

void RankPageCache::Store(const std::string& key, std::uint64_t version, std::shared_ptr<const Page> page) {
    std::lock_guard guard(_mutex);
    Slot& slot = _slots[key];
    if (slot.version == version) slot.page = std::move(page);
}

void RankPageCache::ScoreChanged(const std::string& key, std::int64_t userId, std::int64_t score,
                                 std::size_t pageSize) {
    std::lock_guard guard(_mutex);
    Slot& slot = _slots[key];
    const Page* page = slot.page.get();
    // Still right only when the page is full, the user is not on it, and the new score ranks
    // after its last entry (an equal score comes later, since it was reached later).
    const bool unaffected =
        page != nullptr && page->userIds.size() == pageSize && !page->scores.empty() &&
        score <= page->scores.back() &&
        std::find(page->userIds.begin(), page->userIds.end(), userId) == page->userIds.end();
    if (unaffected) return;
    slot.page.reset();
    ++slot.version;
}

void RankPageCache::Clear() {
    std::lock_guard guard(_mutex);
    for (auto& [key, slot] : _slots) {
        slot.page.reset();
        ++slot.version;
    }
}

}  // namespace Server
