// Addresses are compared in binary form, so "::1" and "0:0::1" are one proxy; an entry that is not an
// address ends the walk through X-Forwarded-For at the last one that was.
#include "server/AddressBudget.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string_view>

namespace Server {

AddressBudget::AddressBudget(std::int64_t windowSeconds, std::int64_t budget)
    : _windowSeconds(windowSeconds > 0 ? windowSeconds : 1), _budget(budget) {}

bool AddressBudget::Spend(const std::string& key, std::int64_t nowSeconds) {
    Shard& shard = _shards[std::hash<std::string>{}(key) % _shards.size()];
    const std::int64_t window = nowSeconds / _windowSeconds;
    std::lock_guard guard(shard.mutex);
    // A new window forgets the old one whole: the memory follows the addresses of one window.
    if (window != shard.window) {
        shard.used.clear();
        shard.window = window;
    }
    std::int64_t& used = shard.used[key];
    if (used >= _budget) return false;
    ++used;
    return true;
}

namespace {

/// The address in binary (4 or 16 bytes), or nothing when text is not an address.
std::optional<std::string> Binary(const std::string& text) {
    unsigned char bytes[16];
    if (::inet_pton(AF_INET, text.c_str(), bytes) == 1) return std::string(reinterpret_cast<char*>(bytes), 4);
    if (::inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
        // An IPv4 client seen through an IPv6 socket is that IPv4 client.
        static const unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::equal(MAPPED, MAPPED + 12, bytes))
            return std::string(reinterpret_cast<char*>(bytes) + 12, 4);
        return std::string(reinterpret_cast<char*>(bytes), 16);
    }
    return std::nullopt;
}

std::string Key(const std::string& binary) {
    char text[INET6_ADDRSTRLEN] = {};
    if (binary.size() == 4) {
        ::inet_ntop(AF_INET, binary.data(), text, sizeof text);
        return text;
    }
    unsigned char block[16] = {};
    std::copy(binary.begin(), binary.begin() + 8, block);
    ::inet_ntop(AF_INET6, block, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string entry = text.substr(at, comma - at);
        const auto first = entry.find_first_not_of(" \t");
        const auto last = entry.find_last_not_of(" \t");
        if (first != std::string::npos) out.push_back(entry.substr(first, last - first + 1));
        at = comma + 1;
    }
    return out;
}

std::string ClientAddress(const HttpRequest& request, const std::vector<std::string>& trustedProxies) {
    const auto peer = Binary(request.clientAddress);
    if (!peer) return request.clientAddress;
    const auto trusted = [&](const std::string& binary) {
        for (const std::string& proxy : trustedProxies) {
            if (Binary(proxy) == binary) return true;
        }
        return false;
    };
    std::string client = *peer;
    if (trusted(client)) {
        std::vector<std::string> hops;
        for (const auto& [name, value] : request.headers) {
            const std::string_view wanted = "x-forwarded-for";
            if (std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
                for (std::string& hop : SplitList(value)) hops.push_back(std::move(hop));
            }
        }
        for (auto hop = hops.rbegin(); hop != hops.rend() && trusted(client); ++hop) {
            const auto address = Binary(*hop);
            if (!address) break;
            client = *address;
        }
    }
    return Key(client);
}

}  // namespace Server
