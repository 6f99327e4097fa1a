// Budgets per client address kept in this process's memory: a count per address in fixed
// windows, checked before a request reaches any store, so that a flood costs a map lookup and
// never a write. Each server process counts for itself. Also where a request's client address
// comes from: the peer, or behind a trusted proxy the address the proxy saw.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/HttpMessage.h"

namespace Server {

class AddressBudget final {
public:
    AddressBudget(std::int64_t windowSeconds, std::int64_t budget);

    /// Counts one use by key at nowSeconds; false when key has used its budget in this window.
    bool Spend(const std::string& key, std::int64_t nowSeconds);

private:
    struct Shard final {
        std::mutex mutex;
        std::int64_t window = 0;
        std::unordered_map<std::string, std::int64_t> used;
    };
    std::int64_t _windowSeconds;
    std::int64_t _budget;
    std::array<Shard, 16> _shards;
};

/// The client a request is counted against: the peer's address, or, when the peer is one of
/// trustedProxies, the nearest X-Forwarded-For entry (from the right) that is not a trusted
/// proxy. IPv6 clients are counted by their /64 block, the part one subscriber usually holds.
std::string ClientAddress(const HttpRequest& request, const std::vector<std::string>& trustedProxies);

/// The entries of a comma-separated list, trimmed, empty ones left out.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace Server
