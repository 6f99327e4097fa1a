// The backend store in one SQLite file (WAL mode, so readers never wait for the writer). Each
// request thread borrows a connection of its own from a small pool; changes run in BEGIN
// IMMEDIATE transactions. Tokens are kept only as SHA-256 hashes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BackendStore.h"

struct sqlite3;

namespace Server {

class SqliteBackendStore final : public BackendStore {
public:
    /// Opens (creating when needed) the database file; throws StoreError when it cannot.
    explicit SqliteBackendStore(const std::string& path);
    ~SqliteBackendStore() override;

    UserRecord LoginDevice(const std::string& deviceId, const std::string& newTokenHash,
                           const std::string& newMacKey) override;
    std::optional<UserRecord> FindByTokenHash(const std::string& tokenHash) override;
    bool SetUsername(std::int64_t uid, const std::string& username) override;
    void StoreScores(std::int64_t userId, const std::string& day, const ScoreUpload& upload) override;
    std::vector<RankEntry> RankPage(const std::string& board, const std::string& day, int offset,
                                    int limit) override;

    struct Connection;

private:
    class Lease;
    std::unique_ptr<Connection> Open() const;

    std::string _path;
    std::mutex _poolMutex;
    std::vector<std::unique_ptr<Connection>> _idle;
    // Orders equal scores: a score keeps the sequence number of the moment it was reached.
    std::atomic<std::int64_t> _sequence{0};
};

}  // namespace Server
