// UrlEncode keeps only the unreserved characters, and BuildUrl keeps the parameters in their given order,
// which the signature depends on; the null transport answers on the next Poll, never inside Send.
#include "platform/Http.h"

namespace Platform {

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET:
            return "GET";
        case HttpMethod::POST:
            return "POST";
        case HttpMethod::PATCH:
            return "PATCH";
    }
    return "GET";
}

std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string BuildUrl(const HttpRequest& request) {
    std::string url = request.url;
    char separator = '?';
    for (const auto& [key, value] : request.query) {
        url.push_back(separator);
        url += UrlEncode(key);
        url.push_back('=');
        url += UrlEncode(value);
        separator = '&';
    }
    return url;
}

void NullHttp::Send(HttpRequest, HttpCallback done) {
    _waiting.push_back(std::move(done));
}

void NullHttp::Poll() {
    // Callbacks may send again; those wait for the next Poll.
    std::vector<HttpCallback> now;
    now.swap(_waiting);
    for (auto& done : now) {
        if (done) done(HttpReply{});
    }
}

}  // namespace Platform
