// Users and their tokens: found by the hash of their device id at login and by the hash of their
// token on every signed request. Device ids are login secrets (whoever knows one logs in as its
// user), so stores keep only their SHA-256 hashes, as they do for tokens. Implementations are
// safe to call from many request threads at once; each change is one transaction; failures of
// the storage are thrown as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/BoardStore.h"
#include "server/StoreError.h"

namespace Server {

struct UserRecord final {
    std::int64_t id = 0;
    std::int64_t uid = 0;
    std::string username;
    std::string macKey;
    /// SHA-256 of the device id the user logs in with: a token opens only with that device.
    std::string deviceHash;
    /// A banned user's requests are refused.
    bool banned = false;
};

class UserStore {
public:
    virtual ~UserStore() = default;

    /// The user of a device, whose token becomes the one whose hash is newTokenHash (earlier
    /// tokens stop working at once). A device without a user gets one with newMacKey, created at
    /// createdAt (Unix seconds), when createdAt is given; without it, nothing changes and the
    /// answer is empty.
    virtual std::optional<UserRecord> LoginDevice(const std::string& deviceHash,
                                                  const std::string& newTokenHash,
                                                  const std::string& newMacKey,
                                                  std::optional<std::int64_t> createdAt) = 0;
    virtual std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) = 0;
    /// FindByTokenHash for a request that reads ahead's page next; a store may read what that
    /// page needs in the same round trip (BoardStore::TopPageReadAhead takes it).
    virtual std::optional<UserRecord> FindByTokenHashReadingAhead(const std::string& tokenHash,
                                                                  PageAhead& ahead) {
        (void)ahead;
        return FindByTokenHash(tokenHash);
    }
    /// False when no user has that uid.
    virtual bool SetUsername(std::int64_t uid, const std::string& username) = 0;
    /// Counts one use of key's budget in the period (periodSeconds long) holding nowSeconds;
    /// false, with nothing counted, once budget uses were counted there. Shared by every server
    /// process on the store and kept across restarts (account creation per client address).
    virtual bool SpendBudget(const std::string& key, std::int64_t nowSeconds, std::int64_t periodSeconds,
                             std::int64_t budget) = 0;
};

}  // namespace Server
