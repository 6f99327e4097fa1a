// Parameters travel in the query and bodies stay empty (a PATCH still sends Content-Length: 0); Poll runs the
// finished transfers' callbacks last, since a callback may send a new request.
#include "platform/net/CurlHttp.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace Platform::Net {

// The state of one request. It lives behind a unique_ptr, so `body` keeps its address while curl
// writes to it. Destroying a Transfer does not free `easy`; Poll and the CurlHttp destructor do
// that.
struct CurlHttp::Transfer final {
    CURL* easy = nullptr;
    HttpCallback done;
    std::string body;
    bool tooLarge = false;
};

namespace {

// curl calls this for each chunk of the reply. Returning fewer bytes than were offered makes curl
// fail the transfer, so a body of exactly MAX_REPLY_BYTES passes and one byte more fails.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > CurlHttp::MAX_REPLY_BYTES) return 0;  // aborts the transfer
    body->append(data, bytes);
    return bytes;
}

void GlobalInit() {
    // curl's global set-up belongs to the process, so several CurlHttp objects share one call,
    // even when built on different threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Configure(CURL* easy, const HttpRequest& request, const std::string& url, std::string* body) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, CurlHttp::CONNECT_TIMEOUT_MS);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, CurlHttp::TOTAL_TIMEOUT_MS);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A 3xx reply therefore reaches the callback with its own status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A new connection per request and none kept afterwards: nothing is cached on this layer.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    switch (request.method) {
        case HttpMethod::GET:
            break;
        case HttpMethod::POST:
            // Parameters travel in the query; the body is empty.
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl keeps this pointer without copying the text, so it must outlive the transfer,
            // as a literal does. Without it curl would ask a read callback for the body.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
            break;
        case HttpMethod::PATCH:
            // An empty body with its Content-Length: 0, which servers expect of a PATCH.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
            // Setting POSTFIELDS makes the request a POST; this replaces just the method word and
            // keeps the empty body.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PATCH");
            break;
    }
    if (!request.basicAuthUser.empty()) {
        // curl_easy_setopt is variadic and reads a long here, hence the cast.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.basicAuthUser.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.basicAuthPassword.c_str());
    }
}

}  // namespace

CurlHttp::CurlHttp() {
    GlobalInit();
    _multi = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    // Easy handles leave the multi handle before they are freed, and the multi handle goes last.
    // Callbacks still waiting are dropped without being called.
    for (auto& [easy, transfer] : _transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlHttp::Send(HttpRequest request, HttpCallback done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        Log::Write("HTTP: could not start a request to " + request.url);
        // The callback waits for the next Poll, so `done` is not run from inside Send even when
        // the request cannot start.
        _failedAtStart.push_back(std::move(transfer->done));
        return;
    }
    // curl copies option strings, so the url may die with this scope.
    Configure(transfer->easy, request, BuildUrl(request), &transfer->body);
    curl_multi_add_handle(static_cast<CURLM*>(_multi), transfer->easy);
    // Keyed by the easy handle because that is what curl's completion message carries, letting
    // Poll find the Transfer.
    void* key = transfer->easy;
    _transfers.emplace(key, std::move(transfer));
}

void CurlHttp::Poll() {
    std::vector<std::pair<HttpCallback, HttpReply>> finished;
    // Requests that could not start finish with a default HttpReply, the same result as a failed
    // transfer.
    for (auto& done : _failedAtStart) finished.emplace_back(std::move(done), HttpReply{});
    _failedAtStart.clear();

    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto it = _transfers.find(message->easy_handle);
        if (it == _transfers.end()) continue;
        // Ownership moves out before the erase, which would otherwise destroy the callback and
        // body still needed below.
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        _transfers.erase(it);
        HttpReply reply;
        // CURLE_OK means that the exchange completed, so a 404 arrives with its status and body. A
        // time-out, a TLS failure or an oversized body leaves the reply at its defaults.
        if (message->data.result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            reply.status = static_cast<int>(status);
            reply.body = std::move(transfer->body);
        }
        // Removing the handle invalidates `message`, so its result has to be read before this.
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        finished.emplace_back(std::move(transfer->done), std::move(reply));
    }
    // Callbacks run last: they may send new requests.
    for (auto& [done, reply] : finished) {
        if (done) done(reply);
    }
}

void CurlHttp::Wait(int timeoutMs) {
    int events = 0;
    // This just waits: Poll must still be called to advance transfers and run callbacks. With no
    // transfers, curl_multi_poll still sleeps for the full time-out.
    curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, timeoutMs, &events);
}

}  // namespace Platform::Net
