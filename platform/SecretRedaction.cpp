// Redaction parses the text and drops the secret members from a copy, at any depth and in arrays too; a text
// that is not JSON is never logged as it stands, only its length.
#include "platform/SecretRedaction.h"

namespace Platform {

namespace {

void Strip(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end();) {
            if (SecretRedaction::IsSecretKey(it.key())) {
                it = node.erase(it);
            } else {
                Strip(*it);
                ++it;
            }
        }
    } else if (node.is_array()) {
        for (auto& element : node) Strip(element);
    }
}

}  // namespace

std::string SecretRedaction::RedactDocument(const nlohmann::ordered_json& document) {
    nlohmann::ordered_json copy = document;
    Strip(copy);
    return copy.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string SecretRedaction::Redact(std::string_view jsonText) {
    const auto document = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) return "<not JSON, " + std::to_string(jsonText.size()) + " bytes>";
    return RedactDocument(document);
}

}  // namespace Platform
