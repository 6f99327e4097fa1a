// The player's key-value preference store: string values by string key, kept in memory and
// written to permanent storage only when Save is called. The save archive is one value in it.
#pragma once

#include <string>

namespace Platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    /// The value under key, or fallback when there is none.
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    /// Changes the value in memory; nothing reaches storage before Save.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// Forgets the key in memory (nothing when it is absent); storage follows at Save.
    virtual void RemoveKey(const std::string& key) = 0;
    /// Writes every value to permanent storage now. False when that failed; the values stay in
    /// memory and the last good copy on storage is untouched.
    virtual bool Save() = 0;
};

}  // namespace Platform
