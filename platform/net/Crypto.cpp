// Base64 decoding is strict (padding only at the very end) and drops the zero bytes EVP_DecodeBlock adds for
// padding; secrets are compared with CRYPTO_memcmp, in time that does not depend on where they differ.
#include "platform/net/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Guid.h"

namespace Platform::Net {

namespace {

// Each byte gives two digits, high half first, so 0x0f becomes "0f" and keeps its leading zero.
std::string Hex(const unsigned char* bytes, unsigned int length) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::string DigestHex(const EVP_MD* algorithm, std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest ends the process, because the return type has no way to report it and an
    // empty string could be taken for a digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm, nullptr) != 1) {
        std::fputs("fatal: OpenSSL digest failed\n", stderr);
        std::abort();
    }
    return Hex(digest, length);
}

}  // namespace

std::string Crypto::Sha1Hex(std::string_view bytes) {
    return DigestHex(EVP_sha1(), bytes);
}

std::string Crypto::Sha256Hex(std::string_view bytes) {
    return DigestHex(EVP_sha256(), bytes);
}

std::string Crypto::Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes: 4 bytes need 8 + 1. The resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> Crypto::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Each character is checked here first because EVP_DecodeBlock itself trims surrounding white
    // space, which this decoder must refuse.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        // Padding only at the very end, at most two characters.
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alphabet && !padding) return std::nullopt;
    }
    // Must come before the padding checks below, which read the last two characters.
    if (text.empty()) return std::string();
    std::string out(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t length = static_cast<std::size_t>(written);
    // "TWE=" decodes to 3 bytes and is cut to 2; "TQ==" loses one here and one on the next line,
    // leaving 1.
    if (text.back() == '=') --length;
    if (text[text.size() - 2] == '=') --length;
    out.resize(length);
    return out;
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Different lengths return at once, so the time taken reveals a length mismatch but not the
    // position of a differing byte.
    if (a.size() != b.size()) return false;
    // Two empty views are equal without a call, since their data pointers may be null.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void Crypto::RandomBytes(unsigned char* out, std::size_t count) {
    if (count == 0) return;
    // Aborting keeps a caller from going on with a buffer that was not filled with random bytes.
    if (RAND_bytes(out, static_cast<int>(count)) != 1) {
        std::fputs("fatal: OpenSSL's random generator failed\n", stderr);
        std::abort();
    }
}

std::string Crypto::RandomGuid() {
    // Installed on each call, so the GUID's bytes come from OpenSSL even if no caller set the
    // source before.
    InstallAsGuidSource();
    return Guid::New();
}

void Crypto::InstallAsGuidSource() {
    // RandomBytes is static, so it can be passed as a plain function pointer and needs no Crypto
    // object.
    Guid::SetByteSource(&Crypto::RandomBytes);
}

}  // namespace Platform::Net
