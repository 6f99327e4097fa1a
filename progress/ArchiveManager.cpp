#include "progress/ArchiveManager.h"

#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Main {

namespace {

using Json = nlohmann::ordered_json;

Platform::PreferenceStore*& Store() {
    static Platform::PreferenceStore* store = nullptr;
    return store;
}

// Strings with invalid UTF-8 (a pasted name, a damaged file) must never abort a save or a log.
std::string Dump(const Json& document, int indent) {
    return document.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Platform::Result<Json> LoadDefault() {
    Platform::Result<std::string> text = Platform::Resources::ReadText("archive");
    if (!text) return Platform::Result<Json>::Fail("cannot load the default archive: " + text.ErrorMessage());
    Json document = Json::parse(text.Value(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Platform::Result<Json>::Fail("the default archive resource is not a JSON object");
    return document;
}

// Our documents nest three deep. A damaged one nested thousands deep still parses, but writing
// it out (the log, the next save) recurses once per level and overflows the stack on every
// launch, so it is treated as unreadable.
constexpr int MAX_STORED_DEPTH = 64;

Json ParseStored(const std::string& text) {
    bool tooDeep = false;
    const auto depthGuard = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_STORED_DEPTH) tooDeep = true;
        return !tooDeep;
    };
    Json document = Json::parse(text, depthGuard, false);
    if (tooDeep) return Json(Json::value_t::discarded);
    return document;
}

// Adds what the stored document lacks, keeping its own values, members and order; missing
// members are appended after the stored ones.
void Complete(Json& stored, const Json& defaults, const std::string& prefix,
              std::vector<std::string>& added) {
    for (const auto& [key, value] : defaults.items()) {
        const auto it = stored.find(key);
        if (it == stored.end()) {
            stored[key] = value;
            added.push_back(prefix + key);
        } else if (it->is_object() && value.is_object()) {
            Complete(*it, value, prefix + key + ".", added);
        }
    }
}

}  // namespace

void ArchiveManager::UseStore(Platform::PreferenceStore* store) {
    Store() = store;
}

std::string ArchiveManager::CreateArchiveKey() {
    return "CubrikArchive";
}

void ArchiveManager::Reset() {
    archive = Json();
    Store() = nullptr;
}

Platform::Result<nlohmann::ordered_json*> ArchiveManager::Initialize() {
    using Loaded = Platform::Result<nlohmann::ordered_json*>;
    if (!archive.is_null()) return LogLoaded();
    if (!Store()) return Loaded::Fail("the save archive has no preference store");

    const std::string text = Store()->GetString(CreateArchiveKey(), "");
    Platform::Log::Write("Archive.GetArchive:" + text);
    Platform::Result<Json> defaults = LoadDefault();
    if (!defaults) return Loaded::Fail(defaults.ErrorMessage());

    Json document;
    if (text.empty()) {
        document = std::move(defaults.Value());
    } else {
        document = ParseStored(text);
        if (document.is_discarded() || !document.is_object()) {
            KeepUnreadable(text);
            document = std::move(defaults.Value());
        } else {
            std::vector<std::string> added;
            Complete(document, defaults.Value(), "", added);
            std::string list;
            for (const auto& path : added) list += (list.empty() ? "" : ", ") + path;
            if (!added.empty())
                Platform::Log::Write("Archive: added missing keys from the default archive: " + list);
        }
    }
    archive = std::move(document);
    return LogLoaded();
}

nlohmann::ordered_json* ArchiveManager::LogLoaded() {
    Platform::Log::Write("-----archive-----");
    Platform::Log::Write(Dump(archive, 2));
    return &archive;
}

void ArchiveManager::KeepUnreadable(const std::string& text) {
    // Kept in the store itself so the next save writes it in the same atomic step that replaces
    // the damaged value; nothing is lost if the player later wants it recovered.
    const std::string key =
        CreateArchiveKey() + "Unreadable-" + Platform::Clock::Current().UtcNow().CompactText();
    Store()->SetString(key, text);
    Platform::Log::Write(
        "Archive: the stored archive is not a JSON object; kept it under the preference key \"" + key +
        "\" and started from the default archive");
}

bool ArchiveManager::SaveArchive() {
    // Saving before the load would replace the player's archive with "null".
    if (archive.is_null()) {
        Platform::Log::Write("Archive: not saved, the archive has not been loaded");
        return false;
    }
    if (!Store()) {
        Platform::Log::Write("Archive: not saved, there is no preference store");
        return false;
    }
    Store()->SetString(CreateArchiveKey(), Dump(archive, -1));
    return Store()->Save();
}

}  // namespace Main
