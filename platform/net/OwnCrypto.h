// The digests, Base64 and random bytes of Crypto written out in full, without OpenSSL: the page's
// build has them so that its module need not carry OpenSSL's provider machinery for one hash. The
// desktop and the server keep OpenSSL; the tests hold both to the same answers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Net::Own {

/// SHA-1 (FIPS 180-4) as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);
/// SHA-256 (FIPS 180-4) as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
/// Standard Base64 with padding (RFC 4648 section 4).
std::string Base64Encode(std::string_view bytes);
/// The decoded bytes, or nothing when the text is not padded standard Base64.
std::optional<std::string> Base64Decode(std::string_view text);
/// Equal length and bytes, in time that depends only on the length.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
/// Fills out from the system's random source (the browser's crypto.getRandomValues on the page);
/// aborts if it cannot.
void RandomBytes(unsigned char* out, std::size_t count);

}  // namespace Platform::Net::Own
