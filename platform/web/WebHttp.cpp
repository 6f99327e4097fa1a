// Each fetch carries an id; a reply is kept only if its request still waits and is handed on at the next
// Poll, and a reply over the size limit, a timeout or a network error all arrive as status 0.
#include "platform/web/WebHttp.h"

#include <emscripten.h>

#include <string>

namespace Platform::Web {

namespace {

WebHttp* live = nullptr;

}  // namespace

// btoa takes only single bytes, so the credentials' UTF-8 goes through as bytes.
EM_JS(void, cubrik_fetch,
      (int id, const char* method, const char* url, const char* basicAuth, int timeoutMs, int maxBytes), {
          const controller = new AbortController();
          const timer = setTimeout(
              function() { controller.abort(); }, timeoutMs);
          const headers = {};
          const credentials = UTF8ToString(basicAuth);
          if (credentials) {
              let bytes = "";
              for (const b of new TextEncoder().encode(credentials)) bytes += String.fromCharCode(b);
              headers["Authorization"] = "Basic " + btoa(bytes);
          }
          const deliver = function(status, bytes) {
              const size = bytes ? bytes.length : 0;
              const pointer = _malloc(size + 1);
              if (size) HEAPU8.set(bytes, pointer);
              _cubrik_http_arrived(id, status, pointer, size);
              _free(pointer);
          };
          fetch(UTF8ToString(url), {
              method : UTF8ToString(method),
              headers : headers,
              credentials : "omit",
              cache : "no-store",
              redirect : "error",
              signal : controller.signal
          })
              .then(function(reply) {
                  return reply.arrayBuffer().then(function(body) {
                      if (body.byteLength > maxBytes) return deliver(0, null);
                      deliver(reply.status, new Uint8Array(body));
                  });
              })
              .catch(function() { deliver(0, null); })
              .finally(function() { clearTimeout(timer); });
      });

extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_http_arrived(std::int32_t id, int status, const char* body,
                                                         std::size_t size) {
    WebHttp::Arrived(id, status, body, size);
}

WebHttp::WebHttp() {
    live = this;
}

WebHttp::~WebHttp() {
    // Replies still on their way find no one and are dropped.
    if (live == this) live = nullptr;
}

void WebHttp::Send(HttpRequest request, HttpCallback done) {
    const std::int32_t id = _nextId++;
    _waiting.emplace(id, std::move(done));
    const std::string auth = request.basicAuthUser.empty()
                                 ? std::string()
                                 : request.basicAuthUser + ":" + request.basicAuthPassword;
    cubrik_fetch(id, HttpMethodName(request.method), BuildUrl(request).c_str(), auth.c_str(),
                 TOTAL_TIMEOUT_MS, static_cast<int>(MAX_REPLY_BYTES));
}

void WebHttp::Arrived(std::int32_t id, int status, const char* body, std::size_t size) {
    if (!live || !live->_waiting.contains(id)) return;
    live->_arrived.emplace_back(id, HttpReply{status, std::string(body, size)});
}

void WebHttp::Poll() {
    // Callbacks may send again; take this frame's replies first.
    auto arrived = std::move(_arrived);
    _arrived.clear();
    for (auto& [id, reply] : arrived) {
        auto found = _waiting.find(id);
        if (found == _waiting.end()) continue;
        HttpCallback done = std::move(found->second);
        _waiting.erase(found);
        if (done) done(reply);
    }
}

}  // namespace Platform::Web
