// Keeps tokens and MAC keys out of every log: JSON texts pass through Redact before they are
// written, which drops the members "token", "mac" and "mac_key" at any depth.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

class SecretRedaction final {
public:
    /// The text re-written compactly without the secret members. Text that is not JSON cannot be
    /// searched reliably, so only its length is given: "<not JSON, 12 bytes>".
    static std::string Redact(std::string_view jsonText);
    /// The same for a parsed document.
    static std::string RedactDocument(const nlohmann::ordered_json& document);
    static bool IsSecretKey(std::string_view key) {
        return key == "token" || key == "mac" || key == "mac_key";
    }
};

}  // namespace Platform
