// Which stores the local backend uses, read from the deployment settings (the settings file or
// CUBRIK_* variables, never the repository), and the stores opened from them: the embedded
// SQLite file, or PostgreSQL and Redis for several server processes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeploymentSettings.h"
#include "server/BackendStore.h"
#include "server/ScaleBackendStore.h"
#include "server/SqliteBackendStore.h"

namespace Server {

struct StoreSettings final {
    bool scale = false;
    /// The SQLite file (embedded).
    std::string sqlitePath;
    /// PostgreSQL and Redis (scale-out); its retention and timeout serve SQLite too.
    ScaleBackendStore::Settings stores;
    std::int64_t requestsPerUser = 600;
    std::int64_t requestsPerAddress = 6000;
    std::int64_t loginsPerAddress = 300;
    std::int64_t accountsPerAddress = 30;
    std::vector<std::string> trustedProxies;
    /// Threads that run request handlers.
    int handlerThreads = 8;

    /// The settings' choice; relative SQLite paths are taken inside dataDir.
    static StoreSettings From(const Platform::DeploymentSettings& settings, const std::string& dataDir);
};

class OpenStores final {
public:
    /// Opens the chosen stores; throws StoreError with the reason when one cannot be reached.
    explicit OpenStores(const StoreSettings& settings);

    BackendStore Bundle();
    /// The operator's view of the same stores (cubrik-server admin).
    AdminStore& Admin();
    /// For log lines: which stores, without credentials.
    std::string Description() const { return _description; }

private:
    std::unique_ptr<SqliteBackendStore> _sqlite;
    std::unique_ptr<ScaleBackendStore> _scale;
    std::string _description;
};

}  // namespace Server
