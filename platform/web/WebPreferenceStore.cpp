// Every storage call is guarded, since access itself may throw; a damaged value that cannot be moved aside
// stops all writes, because the next save would overwrite its only copy.
#include "platform/web/WebPreferenceStore.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace Platform::Web {

namespace {

// Storage access itself may throw (blocked storage in an embedded page): every call is guarded.
// -1 storage unusable, 0 no value, 1 value (its UTF-8 text malloc'ed into *text).
EM_JS(int, cubrik_storage_read, (const char* key, char** text), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value == null) return 0;
        const size = lengthBytesUTF8(value) + 1;
        const pointer = _malloc(size);
        stringToUTF8(value, pointer, size);
        HEAPU32[text >> 2] = pointer;
        return 1;
    } catch (e) {
        return -1;
    }
});

// True when the value was stored whole.
EM_JS(bool, cubrik_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return true;
    } catch (e) {
        return false;
    }
});

// A full quota or a private mode lets the page read but refuses every write; found out at start
// so that the player hears of it before playing, not at the first save.
EM_JS(bool, cubrik_storage_writable, (const char* key), {
    try {
        window.localStorage.setItem(UTF8ToString(key), "1");
        window.localStorage.removeItem(UTF8ToString(key));
        return true;
    } catch (e) {
        return false;
    }
});

std::optional<std::map<std::string, std::string>> Decode(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) return std::nullopt;
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

}  // namespace

WebPreferenceStore::WebPreferenceStore() {
    char* raw = nullptr;
    const int found = cubrik_storage_read(KEY, &raw);
    if (found < 0) {
        MarkUnusable("the browser gives this page no storage");
        return;
    }
    if (!cubrik_storage_writable((std::string(KEY) + ".probe").c_str()))
        MarkUnusable("the browser refuses to store anything for this page");
    if (found == 0) return;  // first visit
    const std::string text(raw);
    std::free(raw);
    if (auto values = Decode(text)) {
        _values = std::move(*values);
        return;
    }
    const std::string aside = std::string(KEY) + ".damaged-" + Clock::Current().UtcNow().CompactText();
    if (!cubrik_storage_write(aside.c_str(), text.c_str())) {
        // Saving now would overwrite the only copy of the damaged value.
        _mayWrite = false;
        MarkUnusable("its saved value is not a JSON object of strings and cannot be moved aside");
        return;
    }
    Log::Write(std::string("Preferences: the stored value under ") + KEY +
               " is not a JSON object of strings; kept it under " + aside + " and starting from defaults");
}

void WebPreferenceStore::MarkUnusable(const std::string& why) {
    if (_usable) Log::Write("Preferences: " + why + "; progress is kept only while the page is open");
    _usable = false;
    Tell();
}

void WebPreferenceStore::OnUnusable(std::function<void()> notice) {
    _notice = std::move(notice);
    if (!_usable) Tell();
}

void WebPreferenceStore::Tell() {
    if (!_notice || _told) return;
    _told = true;
    _notice();
}

std::string WebPreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = _values.find(key);
    return it == _values.end() ? fallback : it->second;
}

bool WebPreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void WebPreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
}

void WebPreferenceStore::RemoveKey(const std::string& key) {
    _values.erase(key);
}

bool WebPreferenceStore::Save() {
    if (!_mayWrite) return false;
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : _values) document[key] = value;
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (cubrik_storage_write(KEY, text.c_str())) return true;
    MarkUnusable("the browser refused to store " + std::to_string(text.size()) + " bytes");
    return false;
}

}  // namespace Platform::Web
