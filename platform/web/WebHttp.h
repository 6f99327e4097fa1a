// HTTP in the browser: each request is one fetch of the page's own origin (or any address the
// settings name), with the same requests the desktop transport sends: Basic credentials in the
// header, no cookies, no cache, no redirects followed, a 15 s limit. Replies arrive from the
// browser between frames and wait until Poll runs their callbacks on the frame loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Http.h"

namespace Platform::Web {

class WebHttp final : public Http {
public:
    WebHttp();
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    void Send(HttpRequest request, HttpCallback done) override;
    void Poll() override;
    std::size_t Pending() const override { return _waiting.size(); }

    static constexpr int TOTAL_TIMEOUT_MS = 15000;
    /// Replies larger than this fail like a broken transfer (bytes), as on the desktop.
    static constexpr std::size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;

    /// The browser's answer to request id; called from the page's script.
    static void Arrived(std::int32_t id, int status, const char* body, std::size_t size);

private:
    std::map<std::int32_t, HttpCallback> _waiting;
    std::vector<std::pair<std::int32_t, HttpReply>> _arrived;
    std::int32_t _nextId = 1;
};

}  // namespace Platform::Web
