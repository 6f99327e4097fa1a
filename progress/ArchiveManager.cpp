// Loading repairs rather than rejects: missing or mistyped members take the default, negative counts are
// raised, and whenever anything of the player's is overwritten the original text is kept aside in the store.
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

// What loading changed in a stored document, by path ("props.init_count").
struct Repairs {
    std::vector<std::string> added;
    std::vector<std::string> replaced;
    std::vector<std::string> raised;
    /// Anything of the player's was overwritten or dropped: the stored text must be kept.
    bool ChangedStored() const { return !replaced.empty() || !raised.empty(); }
};

// JSON has one number type; how a count was written (2, 2.0) is no reason to drop it.
bool SameKind(const Json& a, const Json& b) {
    return a.is_number() == b.is_number() && (a.is_number() || a.type() == b.type());
}

// Every number of the archive is a count, a score or a time of day: none can be negative.
void RaiseNegative(Json& value, const std::string& path, Repairs& repairs) {
    if (value.is_number() && value < 0) {
        value = 0;
        repairs.raised.push_back(path);
    }
}

// The day totals under "achievement" are the one branch whose members are not in the default.
void CheckDayTotals(Json& days, const std::string& prefix, Repairs& repairs) {
    for (auto it = days.begin(); it != days.end();) {
        if (!it->is_number()) {
            repairs.replaced.push_back(prefix + it.key());
            it = days.erase(it);
            continue;
        }
        RaiseNegative(*it, prefix + it.key(), repairs);
        ++it;
    }
}

// Adds what the stored document lacks and puts the default in place of a member of the wrong
// kind, keeping the stored values, unknown members and order; missing members are appended
// after the stored ones.
void Complete(Json& stored, const Json& defaults, const std::string& prefix, Repairs& repairs) {
    for (const auto& [key, value] : defaults.items()) {
        const std::string path = prefix + key;
        const auto it = stored.find(key);
        if (it == stored.end()) {
            stored[key] = value;
            repairs.added.push_back(path);
        } else if (!SameKind(*it, value)) {
            *it = value;
            repairs.replaced.push_back(path);
        } else if (value.is_object() && value.empty()) {
            CheckDayTotals(*it, path + ".", repairs);
        } else if (value.is_object()) {
            Complete(*it, value, path + ".", repairs);
        } else {
            RaiseNegative(*it, path, repairs);
        }
    }
}

std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string list;
    for (const auto& path : paths) list += (list.empty() ? "" : ", ") + path;
    return list;
}

std::string KeepAside(const std::string& text) {
    // Kept in the store itself so the next save writes it in the same atomic step that replaces
    // the damaged value; nothing is lost if the player later wants it recovered.
    const std::string dated = ArchiveManager::CreateArchiveKey() + "Unreadable-" +
                              Platform::Clock::Current().UtcNow().CompactText();
    // The store may have set a damaged value aside under this name in the same second.
    std::string key = dated;
    for (int n = 2; Store()->HasKey(key); ++n) key = dated + "-" + std::to_string(n);
    Store()->SetString(key, text);
    return key;
}

void ReportRepairs(const std::string& text, const Repairs& repairs) {
    if (!repairs.added.empty())
        Platform::Log::Write("Archive: added missing keys from the default archive: " +
                             JoinPaths(repairs.added));
    if (!repairs.ChangedStored()) return;
    const std::string key = KeepAside(text);
    if (!repairs.replaced.empty())
        Platform::Log::Write("Archive: replaced parts of the wrong type with the default archive: " +
                             JoinPaths(repairs.replaced));
    if (!repairs.raised.empty())
        Platform::Log::Write("Archive: read negative counts as 0: " + JoinPaths(repairs.raised));
    Platform::Log::Write("Archive: kept the stored archive as it was under the preference key \"" + key +
                         "\"");
}

}  // namespace

void ArchiveManager::UseStore(Platform::PreferenceStore* store) {
    Store() = store;
}

Platform::PreferenceStore* ArchiveManager::CurrentStore() {
    return Store();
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
            Repairs repairs;
            Complete(document, defaults.Value(), "", repairs);
            ReportRepairs(text, repairs);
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
    const std::string key = KeepAside(text);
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
    if (beforeSave) beforeSave(*Store());
    return Store()->Save();
}

}  // namespace Main
