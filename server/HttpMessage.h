// The request and the reply as our handlers see them, free of any HTTP library: the transport
// fills an HttpRequest from what arrived and sends what the handler left in the HttpResponse.
// Query values and path groups arrive URL-decoded; the raw query never reaches a handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Server {

struct HttpRequest final {
    std::string method;
    /// The target's path, without its query, URL-decoded.
    std::string path;
    /// Decoded query parameters in the order sent; a name may repeat.
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The peer's address as text, "127.0.0.1".
    std::string clientAddress;
    /// The route pattern's groups; [0] is the whole path.
    std::vector<std::string> matches;

    /// The first header of that name (case-insensitive), or "".
    std::string Header(std::string_view name) const;
};

/// An open file sent as a reply's body: read piece by piece as the socket takes it, so that no
/// reply holds a whole file in memory. Closed when the last holder lets go.
class BodyFile final {
public:
    BodyFile(int descriptor, std::uint64_t size) : _descriptor(descriptor), _size(size) {}
    ~BodyFile();
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    int Descriptor() const { return _descriptor; }
    std::uint64_t Size() const { return _size; }

private:
    int _descriptor;
    std::uint64_t _size;
};

struct HttpResponse final {
    int status = 200;
    std::string body;
    /// When set, sent as the body instead of body.
    std::shared_ptr<const BodyFile> file;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;

    void SetContent(std::string text, std::string type) {
        body = std::move(text);
        contentType = std::move(type);
    }
    void SetHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

/// The content type of a file by its extension ("index.html" gives "text/html; charset=utf-8");
/// application/octet-stream for anything unknown.
std::string ContentTypeFor(std::string_view fileName);

/// Whether a file name carries a hash of its content, "<stem>.<16 lowercase hex>.<ext>"
/// ("cubrik-web.0123456789abcdef.wasm"): such a file never changes under its name.
bool CarriesContentHash(std::string_view fileName);

}  // namespace Server
