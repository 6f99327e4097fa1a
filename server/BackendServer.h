// The local stand-in of the maker's backend: device login, user-name update, score upload and
// leaderboard pages over HTTP on the loopback address, with the same checks as the real service:
// the environment's Basic-auth pair, the SHA-1 request signature (compared in constant time), a
// timestamp within five minutes, no random_str twice (remembered in the nonce store, so across
// restarts and processes), a budget of requests per user, and a token that belongs to a user.
// Refusals are JSON {"error": ...}; a store that cannot answer gives 503. The log holds methods,
// paths and statuses, never queries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/BackendStore.h"
#include "server/HttpServer.h"
#include "server/RankPageCache.h"
#include "server/ReplayGuard.h"

namespace Server {

struct ServerOptions final {
    std::string host = "127.0.0.1";
    /// 0 picks a free port (tests).
    int port = 8787;
    std::string basicAuthUser;
    std::string basicAuthPassword;
    /// Unix seconds now; the installed Platform::Clock when empty.
    std::function<std::int64_t()> now;
    /// Receives log lines; stderr when empty.
    std::function<void(const std::string&)> log;
    /// Logs every request, not only refusals.
    bool verbose = false;
    /// Threads that run handlers.
    int threads = 8;
    /// Budgets of the transport: deadlines, idle time-out and connection bounds.
    HttpServerOptions http;
    /// Accepted requests per user (or per device at login) in each five-minute window.
    std::int64_t requestsPerUser = 600;
    /// A folder whose files are served at "/" (the game's page); none when empty.
    std::string webRoot;
};

class BackendServer final {
public:
    static constexpr std::int64_t TIMESTAMP_WINDOW_SECONDS = 300;
    static constexpr std::size_t MAX_VALUE_BYTES = 512;
    static constexpr std::size_t MAX_USERNAME_BYTES = 64;
    static constexpr int PAGE_SIZE = 100;

    BackendServer(BackendStore store, ServerOptions options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    /// Binds the address; the bound port, or -1 when it cannot bind.
    int Bind();
    /// Serves until Stop; blocks. Call after Bind.
    bool Serve();
    /// Serves on a thread of its own; call after Bind.
    void Start();
    void Stop();

    /// The game clock's day of a country for the given moment: "cn" is UTC+8, others UTC-8;
    /// written "2026-3-7".
    static std::string DayKey(const std::string& country, std::int64_t unixSeconds);

    struct Context;

private:
    using Handler = std::function<void(Context&, HttpResponse&)>;
    static HttpServerOptions TransportOptions(const ServerOptions& options);
    void Route(const char* method, const char* pattern, bool basicAuthSigned, Handler handler);
    bool Check(const HttpRequest& request, HttpResponse& response, bool basicAuthSigned, Context& context);
    void Login(Context& context, HttpResponse& response);
    void UpdateUser(Context& context, HttpResponse& response);
    void UploadScores(Context& context, HttpResponse& response);
    void RankPage(Context& context, HttpResponse& response);
    void Log(const std::string& line) const;
    std::int64_t Now() const;

    BackendStore _store;
    ServerOptions _options;
    ReplayGuard _replays;
    RankPageCache _pages;
    std::unique_ptr<HttpServer> _http;
};

}  // namespace Server
