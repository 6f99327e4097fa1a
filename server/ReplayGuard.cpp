#include "server/ReplayGuard.h"

namespace Server {

ReplayGuard::ReplayGuard(std::int64_t windowSeconds, std::size_t maxEntries)
    : _windowSeconds(windowSeconds), _maxEntries(maxEntries) {}

void ReplayGuard::Prune(std::int64_t nowSeconds) {
    while (!_byExpiry.empty() && _byExpiry.front().first <= nowSeconds) {
        const auto it = _expiry.find(_byExpiry.front().second);
        if (it != _expiry.end() && it->second == _byExpiry.front().first) _expiry.erase(it);
        _byExpiry.pop_front();
    }
}

ReplayGuard::Verdict ReplayGuard::Admit(const std::string& randomStr, std::int64_t nowSeconds) {
    std::lock_guard guard(_mutex);
    Prune(nowSeconds);
    if (_expiry.contains(randomStr)) return Verdict::REPLAYED;
    if (_expiry.size() >= _maxEntries) return Verdict::FULL;
    // A timestamp up to a window ahead stays valid for a window after it, hence twice the window.
    const std::int64_t expires = nowSeconds + 2 * _windowSeconds + 1;
    _expiry.emplace(randomStr, expires);
    _byExpiry.emplace_back(expires, randomStr);
    return Verdict::FRESH;
}

}  // namespace Server
