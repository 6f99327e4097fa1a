// Both the game and the local server build the signed text here, so the two sides cannot drift apart; the
// parts are joined without separators, in a fixed order.
#include "platform/net/RequestSignature.h"

#include "platform/net/Crypto.h"

namespace Platform::Net {

std::string RequestSignature::SignedText(std::string_view prefix, std::int64_t timestamp,
                                         std::string_view randomStr, std::string_view macKey) {
    std::string text;
    text.reserve(prefix.size() + randomStr.size() + macKey.size() + 48);
    text.append(prefix);
    text.append("timestamp=").append(std::to_string(timestamp));
    text.append("random_str=").append(randomStr);
    text.append("mac_key=").append(macKey);
    return text;
}

std::string RequestSignature::Compute(std::string_view prefix, std::int64_t timestamp,
                                      std::string_view randomStr, std::string_view macKey) {
    return Crypto::Sha1Hex(SignedText(prefix, timestamp, randomStr, macKey));
}

std::string RequestSignature::UserPrefix(std::string_view token) {
    return "token=" + std::string(token);
}

std::string RequestSignature::BasicAuthMacKey(std::string_view user, std::string_view password) {
    return Crypto::Sha1Hex(std::string(user) + std::string(password));
}

}  // namespace Platform::Net
