// Digests, Base64 and random secrets from OpenSSL's libcrypto. The header carries no OpenSSL
// types, so callers above platform/ can use it without seeing the library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Net {

class Crypto final {
public:
    /// SHA-1 (FIPS 180-4) of the bytes, as 40 lower-case hexadecimal digits.
    static std::string Sha1Hex(std::string_view bytes);
    /// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
    static std::string Sha256Hex(std::string_view bytes);
    /// Standard Base64 with padding (RFC 4648 section 4).
    static std::string Base64Encode(std::string_view bytes);
    /// The decoded bytes, or nothing when the text is not padded standard Base64.
    static std::optional<std::string> Base64Decode(std::string_view text);
    /// Equal length and bytes, in time that depends only on the length.
    static bool ConstantTimeEquals(std::string_view a, std::string_view b);
    /// Fills out with bytes from OpenSSL's random generator; aborts if it cannot.
    static void RandomBytes(unsigned char* out, std::size_t count);
    /// A random GUID from OpenSSL's generator (36-character hyphenated lower-case form).
    static std::string RandomGuid();
    /// Makes OpenSSL's generator the source of every Platform::Guid in the process.
    static void InstallAsGuidSource();
};

}  // namespace Platform::Net
