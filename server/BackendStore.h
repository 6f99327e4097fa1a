// What the local backend keeps: users (found by device id or by the hash of their token) and
// their score boards. An interface so that another database can stand behind the server later;
// implementations must be safe to call from many request threads at once, and every change is
// one transaction. Failures of the storage itself are thrown as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Server {

struct StoreError final : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UserRecord final {
    std::int64_t id = 0;
    std::int64_t uid = 0;
    std::string username;
    std::string macKey;
};

struct ScoreUpload final {
    std::int64_t todaySum = 0;
    std::int64_t historySum = 0;
    std::optional<std::int64_t> todayHigh;
    std::optional<std::int64_t> historyHigh;
};

struct RankEntry final {
    std::int64_t userId = 0;
    std::int64_t score = 0;
    std::string username;
};

class BackendStore {
public:
    virtual ~BackendStore() = default;

    /// The user of a device, created with newMacKey when the device is new; either way the user's
    /// token becomes the one whose hash is newTokenHash (earlier tokens stop working).
    virtual UserRecord LoginDevice(const std::string& deviceId, const std::string& newTokenHash,
                                   const std::string& newMacKey) = 0;
    virtual std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) = 0;
    /// False when no user has that uid.
    virtual bool SetUsername(std::int64_t uid, const std::string& username) = 0;
    /// Stores the sums, and the highs that are present, on the boards of day (and the all-time ones).
    virtual void StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload) = 0;
    /// Entries of one board in descending score, ties in the order they were reached.
    /// board is one of the four rank keys; day is "" for the all-time boards.
    virtual std::vector<RankEntry> RankPage(const std::string& board, const std::string& day, int offset,
                                            int limit) = 0;
};

}  // namespace Server
