// Remembers the random_str of every accepted request for as long as its timestamp could still
// pass the time window, so that a captured request sent again is refused. Bounded in memory;
// safe for concurrent request threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace Server {

class ReplayGuard final {
public:
    enum class Verdict { FRESH, REPLAYED, FULL };

    /// windowSeconds: how far a timestamp may be from now (300); maxEntries bounds the memory.
    ReplayGuard(std::int64_t windowSeconds, std::size_t maxEntries);

    /// Records randomStr as seen at nowSeconds; REPLAYED when it was seen before within the window.
    Verdict Admit(const std::string& randomStr, std::int64_t nowSeconds);

private:
    void Prune(std::int64_t nowSeconds);

    std::int64_t _windowSeconds;
    std::size_t _maxEntries;
    std::mutex _mutex;
    std::unordered_map<std::string, std::int64_t> _expiry;
    std::deque<std::pair<std::int64_t, std::string>> _byExpiry;
};

}  // namespace Server
