// A preference store that lives only in memory, for tests that must not touch the
// player's files. Save records what it would have written.
#pragma once

#include <map>
#include <string>

#include "platform/PreferenceStore.h"

namespace Platform {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        const auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    void RemoveKey(const std::string& key) override { values.erase(key); }
    bool Save() override {
        ++saveCount;
        if (failSaves) return false;
        saved = values;
        return true;
    }

    std::map<std::string, std::string> values;
    /// The values as of the last successful Save.
    std::map<std::string, std::string> saved;
    int saveCount = 0;
    bool failSaves = false;
};

}  // namespace Platform
