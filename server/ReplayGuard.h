// The rule for used random_str values on top of a NonceStore: a value is remembered for as long
// as the timestamp it was signed with could still pass the time window, and each owner (a user,
// or a device at login) may have at most a budget of accepted requests per window, so that one
// owner cannot crowd out the rest.
#pragma once

#include <cstdint>
#include <string>

#include "server/NonceStore.h"

namespace Server {

class ReplayGuard final {
public:
    /// windowSeconds: how far a timestamp may be from now (300); budget: accepted requests per
    /// owner in each window.
    ReplayGuard(NonceStore& store, std::int64_t windowSeconds, std::int64_t budget);

    /// Records randomStr of a request signed at timestamp (already inside the window).
    NonceStore::Verdict Admit(const std::string& randomStr, const std::string& owner, std::int64_t timestamp,
                              std::int64_t nowSeconds);

private:
    NonceStore& _store;
    std::int64_t _windowSeconds;
    std::int64_t _budget;
};

}  // namespace Server
