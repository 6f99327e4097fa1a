// Bytes come from getrandom; if the system cannot supply them the process stops rather than make a
// predictable GUID, since accounts made from those could collide.
#include "platform/Guid.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {

// getentropy: the kernel's generator on Linux, crypto.getRandomValues in the browser. It hands
// out at most 256 bytes a call.
void SystemBytes(unsigned char* out, std::size_t count) {
    constexpr std::size_t MOST = 256;
    for (std::size_t done = 0; done < count;) {
        const std::size_t part = count - done < MOST ? count - done : MOST;
        if (getentropy(out + done, part) != 0) {
            if (errno == EINTR) continue;
            // A GUID made from predictable bytes would let accounts collide; stopping is safer.
            std::fputs("fatal: the system entropy source failed\n", stderr);
            std::abort();
        }
        done += part;
    }
}

std::atomic<Guid::ByteSource> source{&SystemBytes};

}  // namespace

std::string Guid::New() {
    std::array<unsigned char, 16> bytes{};
    RandomBytes(bytes.data(), bytes.size());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return Format(bytes);
}

std::string Guid::Format(const std::array<unsigned char, 16>& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 15]);
    }
    return out;
}

bool Guid::IsWellFormed(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void Guid::SetByteSource(ByteSource byteSource) {
    source.store(byteSource ? byteSource : &SystemBytes);
}

void Guid::RandomBytes(unsigned char* out, std::size_t count) {
    source.load()(out, count);
}

}  // namespace Platform
