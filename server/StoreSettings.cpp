// The values were checked when the settings were read, so they are only converted here; a relative SQLite
// path lies in the data folder, and the scale store refuses to open without both its addresses.
#include "server/StoreSettings.h"

#include <algorithm>
#include <cstdlib>

#include "server/AddressBudget.h"

namespace Server {

// Turns deployment settings into typed values and opens exactly one backend from them. From fills
// the struct, the OpenStores constructor creates either _sqlite or _scale, and Bundle and Admin
// then pick whichever exists by testing _scale. OpenStores keeps ownership, so it must outlive
// what those two hand out.
StoreSettings StoreSettings::From(const Platform::DeploymentSettings& settings, const std::string& dataDir) {
    StoreSettings out;
    // Any value other than exactly "scale" selects SQLite.
    out.scale = settings.Get("SERVER_STORE") == "scale";
    const std::string& database = settings.Get("SERVER_DATABASE");
    out.sqlitePath = database.starts_with('/') ? database : dataDir + "/" + database;
    out.stores.postgres = settings.Get("SERVER_POSTGRES");
    out.stores.redis = settings.Get("SERVER_REDIS");
    out.stores.redisPassword = settings.Get("SERVER_REDIS_PASSWORD");
    out.stores.retentionDays = std::atoi(settings.Get("SERVER_RETENTION_DAYS").c_str());
    out.stores.timeout =
        std::chrono::milliseconds(std::atoi(settings.Get("SERVER_STORE_TIMEOUT_MS").c_str()));
    out.requestsPerUser = std::atoll(settings.Get("SERVER_REQUESTS_PER_USER").c_str());
    out.requestsPerAddress = std::atoll(settings.Get("SERVER_REQUESTS_PER_ADDRESS").c_str());
    out.loginsPerAddress = std::atoll(settings.Get("SERVER_LOGINS_PER_ADDRESS").c_str());
    out.accountsPerAddress = std::atoll(settings.Get("SERVER_ACCOUNTS_PER_ADDRESS").c_str());
    out.trustedProxies = SplitList(settings.Get("SERVER_TRUSTED_PROXIES"));
    const int threads = std::atoi(settings.Get("SERVER_HANDLER_THREADS").c_str());
    // A positive count is capped at 1024, so 5000 becomes 1024; zero or less, which is also what
    // atoi gives for text without a number, picks 32 threads for the scale store and 8 for SQLite.
    out.handlerThreads = threads > 0 ? std::min(threads, 1024) : out.scale ? 32 : 8;
    return out;
}

OpenStores::OpenStores(const StoreSettings& settings) {
    if (!settings.scale) {
        _sqlite = std::make_unique<SqliteBackendStore>(settings.sqlitePath, settings.stores.retentionDays);
        _description = "SQLite " + settings.sqlitePath;
        return;
    }
    if (settings.stores.postgres.empty() || settings.stores.redis.empty())
        throw StoreError("the scale store needs SERVER_POSTGRES and SERVER_REDIS");
    _scale = std::make_unique<ScaleBackendStore>(settings.stores);
    // The PostgreSQL setting is left out because a connection string can carry a password, and
    // this text goes to log lines.
    _description = "PostgreSQL and Redis " + settings.stores.redis;
}

BackendStore OpenStores::Bundle() {
    // One object implements all three interfaces, so every role works on the same storage.
    if (_scale) return BackendStore{*_scale, *_scale, *_scale, false};
    return BackendStore{*_sqlite, *_sqlite, *_sqlite, true};
}

AdminStore& OpenStores::Admin() {
    if (_scale) return *_scale;
    return *_sqlite;
}

}  // namespace Server
