// Users and their tokens: found by device id at login and by the hash of their token on every
// signed request. Implementations are safe to call from many request threads at once; each
// change is one transaction; failures of the storage are thrown as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/StoreError.h"

namespace Server {

struct UserRecord final {
    std::int64_t id = 0;
    std::int64_t uid = 0;
    std::string username;
    std::string macKey;
};

class UserStore {
public:
    virtual ~UserStore() = default;

    /// The user of a device, created with newMacKey when the device is new; either way the user's
    /// token becomes the one whose hash is newTokenHash (earlier tokens stop working at once).
    virtual UserRecord LoginDevice(const std::string& deviceId, const std::string& newTokenHash,
                                   const std::string& newMacKey) = 0;
    virtual std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) = 0;
    /// False when no user has that uid.
    virtual bool SetUsername(std::int64_t uid, const std::string& username) = 0;
};

}  // namespace Server
