// Deployment settings: backend base addresses, basic-authentication pairs, the package id, the
// banner-switch key, the share-link bases and the local server's port. They come from a JSON file
// of string members (in the data folder, or named by an option), then from CUBRIK_<NAME>
// environment variables. The defaults point everything at the local backend on 127.0.0.1:8787
// with its development credentials; nothing else secret is built in.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class DeploymentSettings final {
public:
    /// Every known setting with its local-development default.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 35> DEFAULTS{{
        {"BASE_API_PRODUCTION", "http://127.0.0.1:8787/"},
        {"BASE_API_STAGING", "http://127.0.0.1:8787/"},
        {"BASE_API_DEBUG", "http://127.0.0.1:8787/"},
        {"BASE_API_PRODUCTION_CN", "http://127.0.0.1:8787/"},
        {"BASE_API_STAGING_CN", "http://127.0.0.1:8787/"},
        {"BASE_API_DEBUG_CN", "http://127.0.0.1:8787/"},
        {"BASIC_AUTH_USERNAME_DEBUG", "cubrik_user"},
        {"BASIC_AUTH_PASSWORD_DEBUG", "local_dev"},
        {"BASIC_AUTH_USERNAME_PRODUCTION", "LocalDevProductionUserName01"},
        {"BASIC_AUTH_PASSWORD_PRODUCTION", "LocalDevProductionPassword01"},
        {"PACKAGE_ID_BRISKO", "com.zolvo.brisko"},
        {"BANNER_SWITCH_KEY", "remote_cubrik_show_banner"},
        {"SHARE_LINK_DEBUG", "http://127.0.0.1:8787/share"},
        {"SHARE_LINK", "http://127.0.0.1:8787/share"},
        {"SHARE_LINK_DEBUG_CN", "http://127.0.0.1:8787/tarn/invite"},
        {"SHARE_LINK_CN", "http://127.0.0.1:8787/tarn/invite"},
        {"SERVER_PORT", "8787"},
        /// How the game meets its host: "desktop" (made-up user, device login), "hosted" (the line
        /// protocol of docs/host-protocol.md) or "unhosted".
        {"RUN_MODE", "desktop"},
        /// The Unix socket of a hosted run's host; empty for stdin and stdout.
        {"HOST_SOCKET", ""},
        /// The environment ("debug", "staging" or "production") the made-up user of the desktop
        /// run mode plays in; the page built for players says "production".
        {"DESKTOP_ENVIRONMENT", "debug"},
        /// The origins of pages trusted to host the game's page, separated by spaces
        /// ("https://host.example https://other.example"); none by default.
        {"HOST_ORIGINS", ""},
        /// The environment whose basic-authentication pair the local server accepts.
        {"SERVER_ENVIRONMENT", "debug"},
        /// Where the local server keeps its database, relative to the data folder unless absolute.
        {"SERVER_DATABASE", "cubrik-server.sqlite3"},
        /// Where the local server keeps its data: "sqlite" (one file, one machine) or "scale"
        /// (PostgreSQL and Redis, shared by any number of server processes).
        {"SERVER_STORE", "sqlite"},
        /// The libpq connection string of the scale-out PostgreSQL ("host=db port=5432 ...").
        {"SERVER_POSTGRES", ""},
        /// The scale-out Redis as host:port, and its password (empty for none).
        {"SERVER_REDIS", ""},
        {"SERVER_REDIS_PASSWORD", ""},
        /// Game days of daily board rows kept, today included.
        {"SERVER_RETENTION_DAYS", "7"},
        /// Accepted requests per user (or per device at login) in each five-minute window.
        {"SERVER_REQUESTS_PER_USER", "600"},
        /// Requests per client address in each five-minute window, counted by each server process.
        {"SERVER_REQUESTS_PER_ADDRESS", "6000"},
        /// Device logins per client address in each five-minute window, counted by each process.
        {"SERVER_LOGINS_PER_ADDRESS", "300"},
        /// New accounts per client address in each hour, counted in the store.
        {"SERVER_ACCOUNTS_PER_ADDRESS", "30"},
        /// Comma-separated addresses of reverse proxies whose X-Forwarded-For names the client;
        /// empty: the peer is the client.
        {"SERVER_TRUSTED_PROXIES", ""},
        /// The deadline of every store call, in milliseconds.
        {"SERVER_STORE_TIMEOUT_MS", "1000"},
        /// Threads that run request handlers; 0: 8 on SQLite, 32 on the scale-out stores (whose
        /// handlers spend most of their time waiting for PostgreSQL and Redis).
        {"SERVER_HANDLER_THREADS", "0"},
    }};
    static constexpr std::string_view SETTINGS_FILE_NAME = "settings.json";
    static constexpr std::string_view ENVIRONMENT_PREFIX = "CUBRIK_";

    /// The defaults alone.
    DeploymentSettings();

    /// The default of a known setting; asserts the name is known.
    static std::string_view Default(std::string_view name);

    /// Reads a settings file over the current values. A missing file is not an error (returns
    /// true, changes nothing); a file that does not parse, holds a non-string value, an unknown
    /// name or an invalid value returns false with the reason in error and changes nothing.
    bool LoadFile(const std::string& path, std::string& error);
    /// Applies CUBRIK_<NAME> variables found by lookup (getenv by default). Same checks as LoadFile.
    bool ApplyEnvironment(std::string& error,
                          const std::function<const char*(const char*)>& lookup = nullptr);

    const std::string& Get(std::string_view name) const;
    /// Validates and stores one value; base addresses gain a trailing "/" when they lack one.
    bool Set(std::string_view name, std::string value, std::string& error);
    /// SERVER_PORT as a number, 1..65535.
    int Port() const;
    /// The origins of a HOST_ORIGINS value (separated by spaces or commas).
    static std::vector<std::string> SplitOrigins(std::string_view list);

private:
    std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace Platform
