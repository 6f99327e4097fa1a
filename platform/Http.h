// Asynchronous HTTP as the game sees it: a request goes out at once, its reply comes back later
// through Poll, which the frame loop calls once per frame, so every completion runs on the main
// thread without locks. A transport failure is an ordinary reply with status 0 and an empty body.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

enum class HttpMethod { GET, POST, PATCH };

const char* HttpMethodName(HttpMethod method);

struct HttpRequest final {
    HttpMethod method = HttpMethod::GET;
    /// Absolute address without a query, such as "http://127.0.0.1:8787/scores".
    std::string url;
    /// Query parameters in sending order; values are plain text, encoded by the transport.
    std::vector<std::pair<std::string, std::string>> query;
    /// HTTP Basic credentials; sent only when basicAuthUser is not empty.
    std::string basicAuthUser;
    std::string basicAuthPassword;
};

struct HttpReply final {
    int status = 0;  ///< 0 when the transport failed
    std::string body;
};

using HttpCallback = std::function<void(const HttpReply&)>;

class Http {
public:
    virtual ~Http() = default;
    /// Starts a request and returns at once; done runs later, inside Poll.
    virtual void Send(HttpRequest request, HttpCallback done) = 0;
    /// Advances transfers and runs the callbacks of finished ones. Never blocks.
    virtual void Poll() = 0;
    /// Requests sent whose callbacks have not run yet.
    virtual std::size_t Pending() const = 0;
};

/// Percent-encodes a query key or value (RFC 3986 unreserved characters stay as they are).
std::string UrlEncode(const std::string& text);
/// The url followed by "?" and the encoded query, or the url alone when the query is empty.
std::string BuildUrl(const HttpRequest& request);

/// No network: every request completes with the empty body on the next Poll.
class NullHttp final : public Http {
public:
    void Send(HttpRequest request, HttpCallback done) override;
    void Poll() override;
    std::size_t Pending() const override { return _waiting.size(); }

private:
    std::vector<HttpCallback> _waiting;
};

}  // namespace Platform
