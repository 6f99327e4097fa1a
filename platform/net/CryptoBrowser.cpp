// The page's Crypto: the same answers as the OpenSSL one, from the digests written out in OwnCrypto and
// the browser's random source.
#include "platform/Guid.h"
#include "platform/net/Crypto.h"
#include "platform/net/OwnCrypto.h"

namespace Platform::Net {

std::string Crypto::Sha1Hex(std::string_view bytes) {
    return Own::Sha1Hex(bytes);
}

std::string Crypto::Sha256Hex(std::string_view bytes) {
    return Own::Sha256Hex(bytes);
}

std::string Crypto::Base64Encode(std::string_view bytes) {
    return Own::Base64Encode(bytes);
}

std::optional<std::string> Crypto::Base64Decode(std::string_view text) {
    return Own::Base64Decode(text);
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
    return Own::ConstantTimeEquals(a, b);
}

void Crypto::RandomBytes(unsigned char* out, std::size_t count) {
    Own::RandomBytes(out, count);
}

std::string Crypto::RandomGuid() {
    InstallAsGuidSource();
    return Guid::New();
}

void Crypto::InstallAsGuidSource() {
    Guid::SetByteSource(&Crypto::RandomBytes);
}

}  // namespace Platform::Net
