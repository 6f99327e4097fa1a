// The HTTP transport on libcurl's multi interface. Each request gets a fresh easy handle and a
// fresh connection (no reuse, no caching); Poll advances every transfer without blocking and runs the
// callbacks of finished ones on the calling thread. Connect time-out 5 s, total 15 s, TLS peer
// and host verification on, plain HTTP and HTTPS only, no redirects followed.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace Platform::Net {

class CurlHttp final : public Http {
public:
    CurlHttp();
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void Send(HttpRequest request, HttpCallback done) override;
    void Poll() override;
    std::size_t Pending() const override { return _transfers.size() + _failedAtStart.size(); }

    /// Sleeps until a transfer has news or timeoutMs passes; for tools and tests, never the frame loop.
    void Wait(int timeoutMs);

    static constexpr long CONNECT_TIMEOUT_MS = 5000;
    static constexpr long TOTAL_TIMEOUT_MS = 15000;
    /// Replies larger than this fail like a broken transfer (bytes).
    static constexpr std::size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;

private:
    struct Transfer;
    void* _multi = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> _transfers;
    std::vector<HttpCallback> _failedAtStart;
};

}  // namespace Platform::Net
