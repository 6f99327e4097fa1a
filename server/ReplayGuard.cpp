// A used value is kept until timestamp + window + 1, since the signature covers the timestamp and a copy of
// the request cannot pass after that; the budget counts per owner over the same window.
#include "server/ReplayGuard.h"

namespace Server {

ReplayGuard::ReplayGuard(NonceStore& store, std::int64_t windowSeconds, std::int64_t budget)
    : _store(store), _windowSeconds(windowSeconds), _budget(budget) {}

NonceStore::Verdict ReplayGuard::Admit(const std::string& randomStr, const std::string& owner,
                                       std::int64_t timestamp, std::int64_t nowSeconds) {
    // The signature covers the timestamp, so a copy of the request passes the window only until
    // timestamp + window; after that the value need not be kept.
    return _store.Admit(randomStr, owner, timestamp + _windowSeconds + 1, nowSeconds, _windowSeconds,
                        _budget);
}

}  // namespace Server
