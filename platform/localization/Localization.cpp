// The table is chosen by the region flag at the first lookup and kept, so the language never changes mid-run;
// a missing key is logged once, then its key is shown.
#include "platform/localization/Localization.h"

#include <set>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Main {

namespace {
bool loaded = false;
bool oversea = true;
bool loadedOversea = true;

std::set<std::string, std::less<>>& ReportedMissing() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

nlohmann::ordered_json LoadTable(const std::string& path) {
    const auto text = Platform::Resources::ReadText(path);
    if (!text) {
        Platform::Log::Write("Localization: " + text.ErrorMessage());
        return nlohmann::ordered_json::object();
    }
    auto table = nlohmann::ordered_json::parse(text.Value(), nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        Platform::Log::Write("Localization: " + path + " is not a JSON object");
        return nlohmann::ordered_json::object();
    }
    return table;
}
}  // namespace

const nlohmann::ordered_json& Localization::GetLocalization() {
    if (!loaded) {
        loaded = true;
        // The region flag counts once: a later change does not switch the language mid-run.
        loadedOversea = oversea;
        localization = LoadTable(std::string("Localization/") + (oversea ? "en" : "cn"));
    }
    return localization;
}

std::string Localization::Language() {
    GetLocalization();
    return loadedOversea ? "en" : "zh-CN";
}

std::string Localization::T(std::string_view key) {
    const auto& table = GetLocalization();
    const auto it = table.find(key);
    if (it == table.end()) {
        if (ReportedMissing().emplace(key).second) {
            Platform::Log::Write("Localization: no text for key \"" + std::string(key) + "\"");
        }
        return std::string(key);
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void Localization::SetOversea(bool value) {
    oversea = value;
}

void Localization::Reset() {
    loaded = false;
    localization = nlohmann::ordered_json::object();
    ReportedMissing().clear();
}

std::unique_ptr<Platform::Component> Localization::Clone() const {
    auto copy = std::make_unique<Localization>();
    copy->key = key;
    return copy;
}

void Localization::Start() {
    if (auto* text = gameObject().GetComponent<Platform::Text>()) text->SetText(key.empty() ? "" : T(key));
}

}  // namespace Main
