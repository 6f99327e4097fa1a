// Random GUIDs in the 36-character form: 32 lower-case hexadecimal digits in groups 8-4-4-4-12
// joined by hyphens (version 4, RFC 4122 variant). The bytes come from the operating system's
// entropy source unless a stronger source is installed (platform/net installs OpenSSL's).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

class Guid final {
public:
    /// Fills count bytes with cryptographically strong random data; must not fail silently.
    using ByteSource = void (*)(unsigned char* out, std::size_t count);

    /// A new random GUID, e.g. "3f2b8c1e-0d4a-4e6b-9a7c-5b1d2e3f4a5b".
    static std::string New();
    /// The 36-character form of 16 bytes, taken as they are.
    static std::string Format(const std::array<unsigned char, 16>& bytes);
    /// True for exactly 36 characters of lower-case hexadecimal digits with hyphens at 8, 13, 18, 23.
    static bool IsWellFormed(std::string_view text);
    /// Replaces the byte source for the whole process; nullptr restores the system source.
    static void SetByteSource(ByteSource source);
    /// The installed byte source, for other random secrets (tokens, keys).
    static void RandomBytes(unsigned char* out, std::size_t count);
};

}  // namespace Platform
