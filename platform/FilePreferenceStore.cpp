// Anything but an object of strings counts as damage and is moved aside with a time-stamped name; a save
// replaces invalid UTF-8 in a value rather than failing, and goes through AtomicFile.
#include "platform/FilePreferenceStore.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace Platform {

namespace {

using Values = std::map<std::string, std::string>;

// The whole file must be an object of strings; anything else is treated as damage.
std::optional<Values> Decode(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : document.items()) {
        // One wrong member condemns the whole file: {"a":"1","b":2} is not loaded as just "a",
        // since the next Save would then write the file without "b".
        if (!value.is_string()) return std::nullopt;
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

// The time comes from the installed clock, so under a pinned clock the suffix can repeat; SetAside
// numbers the names for that case.
std::string TimeSuffix() {
    return Clock::Current().UtcNow().CompactText();
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path folder, AtomicFile::FaultHook hook)
    : _path(folder / FILE_NAME), _hook(std::move(hook)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Write("Preferences: cannot create the data folder " + folder.string() + ": " + ec.message());
    Load();
}

// _values is filled only in the last step, so each earlier return leaves the store empty and
// usable.
void FilePreferenceStore::Load() {
    AtomicFile::RemoveLeftovers(_path);
    std::error_code ec;
    // A check that itself fails is not taken for a first launch. It goes on to the read, whose
    // failure leads to SetAside, so a file that may exist is not simply overwritten by a later
    // Save.
    if (!std::filesystem::exists(_path, ec) && !ec) return;  // first launch
    Result<std::string> text = AtomicFile::Read(_path);
    if (!text) return SetAside(text.ErrorMessage());
    std::optional<Values> values = Decode(text.Value());
    if (!values) return SetAside("it is not a JSON object of strings");
    _values = std::move(*values);
}

void FilePreferenceStore::SetAside(const std::string& reason) {
    std::filesystem::path aside = _path;
    aside += ".damaged-" + TimeSuffix();
    std::error_code ec;
    // A rename can replace an existing file, so a free name is sought first to keep earlier
    // damaged copies. The first try ends in ".damaged-20261223-064337", the next in "-2", then
    // "-3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = _path;
        aside += ".damaged-" + TimeSuffix() + "-" + std::to_string(n);
    }
    std::filesystem::rename(_path, aside, ec);
    if (ec) {
        // Nothing sets this back to true, so Save refuses for the rest of this store's life.
        _mayWrite = false;
        Log::Write("Preferences: cannot load " + _path.string() + " (" + reason +
                   ") and cannot move it aside (" + ec.message() +
                   "); starting from defaults and not saving, so the file stays as it is");
        return;
    }
    _setAside = aside;
    Log::Write("Preferences: cannot load " + _path.string() + " (" + reason + "); moved it to " +
               aside.string() + " and starting from defaults");
}

std::string FilePreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = _values.find(key);
    // The fallback is for missing keys only; a key stored with an empty value returns that empty
    // value.
    return it == _values.end() ? fallback : it->second;
}

bool FilePreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    // This changes memory only; the file follows at the next Save.
    _values[key] = value;
}

void FilePreferenceStore::RemoveKey(const std::string& key) {
    _values.erase(key);
}

bool FilePreferenceStore::Save() {
    if (!_mayWrite) {
        Log::Write("Preferences: not saving over the unreadable " + _path.string() +
                   "; changes stay in memory");
        return false;
    }
    // Starting from an explicit object matters when the store is empty: a default json value would
    // be written as null, which Decode would treat as damage at the next load.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : _values) document[key] = value;
    // Invalid UTF-8 in a value must not abort the save; it is replaced, everything else kept.
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The file is rewritten whole from memory. _values is not touched on failure, so a later Save
    // tries again with everything.
    const Status written = AtomicFile::Write(_path, text, _hook);
    if (!written) {
        Log::Write("Preferences: save failed, " + written.ErrorMessage() +
                   "; the last saved file is kept and changes stay in memory");
        return false;
    }
    return true;
}

}  // namespace Platform
