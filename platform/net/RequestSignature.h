// The backend's request signature, shared by the game's client and the local server: SHA-1 of
// prefix + "timestamp=" + seconds + "random_str=" + GUID + "mac_key=" + key, in lower-case hex.
// The user variant's prefix is "token=" + token with the user's MAC key; the basic-auth variant
// has no prefix and uses SHA-1 of the basic-auth user name and password as the key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Net {

class RequestSignature final {
public:
    /// The text that is hashed, e.g. "token=abctimestamp=1700000000random_str=...mac_key=...".
    static std::string SignedText(std::string_view prefix, std::int64_t timestamp, std::string_view randomStr,
                                  std::string_view macKey);
    /// SHA-1 of SignedText, 40 lower-case hexadecimal digits.
    static std::string Compute(std::string_view prefix, std::int64_t timestamp, std::string_view randomStr,
                               std::string_view macKey);
    /// "token=" + token: the prefix of the user variant.
    static std::string UserPrefix(std::string_view token);
    /// SHA-1 of user name then password: the MAC key of the basic-auth variant.
    static std::string BasicAuthMacKey(std::string_view user, std::string_view password);
};

}  // namespace Platform::Net
