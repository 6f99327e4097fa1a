// The HTTP transport under the backend: listens, reads requests within their budgets, routes
// each to a handler by method and path pattern, sends the reply and logs the request line
// cleaned of its query. Handlers see only HttpRequest and HttpResponse, never the library.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/HttpMessage.h"

namespace Server {

struct HttpServerOptions final {
    std::string host = "127.0.0.1";
    /// 0 picks a free port (tests).
    int port = 0;
    /// Threads that run handlers; the store calls block here, never the sockets.
    int handlerThreads = 8;
    /// Threads that drive the sockets.
    int ioThreads = 2;
    /// A request's head and body must have arrived this long after its first byte.
    int requestDeadlineMs = 2000;
    /// A kept-alive connection is closed when no next request starts within this.
    int idleTimeoutMs = 5000;
    int writeTimeoutMs = 5000;
    /// Open connections one client address may hold; more are refused with 503.
    int connectionsPerClient = 64;
    /// Open connections in all; more are refused with 503.
    int maxConnections = 10000;
    std::size_t maxHeadBytes = 8192;
    std::size_t maxBodyBytes = 4096;
    /// PEM files: when set, every connection speaks HTTPS (TLS 1.2 or later) and plain HTTP is
    /// not served.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    /// Receives log lines.
    std::function<void(const std::string&)> log;
    /// Logs every request line, not only refusals.
    bool verbose = false;
};

class HttpServer final {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    /// Fills the body of a reply that no handler wrote (404, 400, 408, 500, 503...).
    using ErrorBody = std::function<void(HttpResponse&)>;

    /// Throws std::runtime_error with the reason when the TLS certificate or key cannot be used.
    explicit HttpServer(HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// pattern matches the whole path: "/users/*", where '*' stands for one non-empty segment
    /// and a final "**" for the rest; the parts land in HttpRequest::matches after the whole
    /// path. The first route that matches wins. Call before Start.
    void Route(std::string method, const std::string& pattern, Handler handler);
    /// Files below folder answer GET and HEAD under the path prefix ("/" for the root), with
    /// their content type by extension; index.html stands for a folder. Paths that climb out
    /// of the folder are refused. Routes are tried first. False when folder is not a folder.
    bool MountFolder(const std::string& prefix, const std::string& folder);
    void SetErrorBody(ErrorBody errorBody);

    /// Binds the address; the bound port, or -1 when it cannot bind.
    int Bind();
    /// Serves until Stop; blocks. Call after Bind.
    bool Serve();
    /// Serves on threads of its own; call after Bind.
    void Start();
    void Stop();

    /// "METHOD /path" as safe to log: the method cut to 16 letters, the target cut at its '?',
    /// every other byte outside printable ASCII escaped as \xNN; "-" for an empty method.
    static std::string CleanRequestLine(std::string_view method, std::string_view target);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace Server
