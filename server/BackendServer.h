// The local stand-in of the maker's backend: device login, user-name update, score upload and
// leaderboard pages over HTTP on the loopback address, with the same checks as the real service:
// the environment's Basic-auth pair, the SHA-1 request signature (compared in constant time), a
// timestamp within five minutes, no random_str twice (remembered in the nonce store, so across
// restarts and processes), a budget of requests per user, and a token that belongs to a user.
// A token opens only with the device id it was issued to; a device id is a login secret, so a
// new account needs one nobody can guess, and client addresses have budgets of their own.
// Refusals are JSON {"error": ...}; a store that cannot answer gives 503. The log holds methods,
// paths and statuses, never queries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/AddressBudget.h"
#include "server/BackendStore.h"
#include "server/HttpServer.h"
#include "server/RankPageCache.h"
#include "server/RefusalLog.h"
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
    /// Requests per client address in each five-minute window, counted by each process before
    /// any check (refused ones too).
    std::int64_t requestsPerAddress = 6000;
    /// Device logins per client address in each five-minute window, per process.
    std::int64_t loginsPerAddress = 300;
    /// New accounts per client address in each hour, counted in the store (all processes).
    std::int64_t accountsPerAddress = 30;
    /// Peers whose X-Forwarded-For names the client (a reverse proxy in front); nobody else's is
    /// believed.
    std::vector<std::string> trustedProxies;
    /// A folder whose files are served at "/" (the game's page); none when empty.
    std::string webRoot;
};

class BackendServer final {
public:
    static constexpr std::int64_t TIMESTAMP_WINDOW_SECONDS = 300;
    static constexpr std::size_t MAX_VALUE_BYTES = 512;
    static constexpr std::size_t MAX_USERNAME_BYTES = 64;
    static constexpr int PAGE_SIZE = 100;
    /// A first page kept in memory is read again after this long, so that changes made beside
    /// the server (cubrik-server admin) show.
    static constexpr std::int64_t PAGE_MAX_AGE_SECONDS = 5;
    /// The highest score either store keeps exactly (2^53 - 1); higher uploads get 422.
    static constexpr std::int64_t MAX_SCORE = (std::int64_t{1} << 53) - 1;
    /// The fastest a user's sums may rise: about four moves a second, each scoring the most one
    /// move can (5 x (25 x 81 + 10 x 9) = 10,575); faster rises get 422.
    static constexpr std::int64_t MAX_RISE_PER_SECOND = 40'000;
    static constexpr std::int64_t ADDRESS_WINDOW_SECONDS = 300;
    static constexpr std::int64_t ACCOUNT_WINDOW_SECONDS = 3600;
    /// A new account's device id must be at least this long (a GUID is 36).
    static constexpr std::size_t MIN_NEW_DEVICE_ID_BYTES = 16;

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

    /// Whether a device id is too easy to guess for a new account: shorter than
    /// MIN_NEW_DEVICE_ID_BYTES, or one character repeated.
    static bool IsGuessable(const std::string& deviceId);

    /// 1 to MAX_USERNAME_BYTES bytes of well-formed UTF-8 without control characters.
    static bool IsValidUsername(const std::string& username);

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
    /// The board and day a rank request names, when it names a known board.
    static bool PageOf(Context& context, std::int64_t now, PageAhead& page);
    void Log(const std::string& line) const;
    std::int64_t Now() const;

    BackendStore _store;
    ServerOptions _options;
    ReplayGuard _replays;
    RankPageCache _pages;
    AddressBudget _addressRequests;
    AddressBudget _addressLogins;
    RefusalLog _refusals;
    std::unique_ptr<HttpServer> _http;
};

}  // namespace Server
