// Header look-up and the content types of the files the server may hand out.
#include "server/HttpMessage.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace Server {

namespace {

// Sizes are compared first because the three-iterator std::equal reads as many characters from b
// as a holds. The casts to unsigned char matter too: std::tolower is undefined for a negative
// char, which a byte above 0x7F can be.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

BodyFile::~BodyFile() {
    // A negative descriptor means there is nothing to close. Copying is deleted, so two objects
    // never close the same descriptor.
    if (_descriptor >= 0) ::close(_descriptor);
}

std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameLetters(key, name)) return value;
    }
    // A header sent with an empty value gives the same result, so callers cannot tell it from an
    // absent one.
    return "";
}

std::string ContentTypeFor(std::string_view fileName) {
    static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"txt", "text/plain; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"webp", "image/webp"},
        {"ogg", "audio/ogg"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"webmanifest", "application/manifest+json"},
    };
    // The folders are cut off first, so that a dot in one is not taken for the extension:
    // "v1.2/readme" has none.
    const auto slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    // Only the last extension counts, so "a.tar.gz" is looked up as "gz", which the table lacks. A
    // name ending in a dot gives an empty extension, which matches no entry.
    const std::string_view extension = base.substr(dot + 1);
    for (const auto& [known, type] : TYPES) {
        if (SameLetters(known, extension)) return std::string(type);
    }
    return "application/octet-stream";
}

// ServeFile lets clients cache a matching name for a year as immutable, so a looser match could
// leave them with stale content.
bool CarriesContentHash(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto extension = base.find_last_of('.');
    if (extension == std::string_view::npos || extension + 1 == base.size()) return false;
    const std::string_view stem = base.substr(0, extension);
    const auto dot = stem.find_last_of('.');
    // Position 0 would mean an empty stem, as in ".0123456789abcdef.js".
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view hash = stem.substr(dot + 1);
    // For "cubrik-web.0123456789abcdef.wasm" the dots are at 10 and 27, leaving 16 characters
    // between them. Uppercase hex is refused.
    return hash.size() == 16 && std::all_of(hash.begin(), hash.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace Server
