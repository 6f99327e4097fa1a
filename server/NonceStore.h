// The used random_str values of accepted requests, kept in storage so that a captured request
// stays refused after a restart and on every server process, plus a count per owner (a user, or
// a device at login) so that one owner cannot crowd out the rest. Entries leave when they expire:
// the memory follows the traffic. Safe for many request threads; storage failures throw
// StoreError.
#pragma once

#include <cstdint>
#include <string>

#include "server/StoreError.h"

namespace Server {

class NonceStore {
public:
    enum class Verdict { FRESH, REPLAYED, OVER_BUDGET };

    virtual ~NonceStore() = default;

    /// Records randomStr as used until expiresAt (Unix seconds), unless it is already recorded
    /// (REPLAYED) or owner has used budget values in the budget period holding nowSeconds
    /// (OVER_BUDGET, nothing recorded). periodSeconds is the length of a budget period.
    virtual Verdict Admit(const std::string& randomStr, const std::string& owner, std::int64_t expiresAt,
                          std::int64_t nowSeconds, std::int64_t periodSeconds, std::int64_t budget) = 0;
};

}  // namespace Server
