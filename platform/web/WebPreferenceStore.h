// The preference store in the browser's persistent storage (localStorage of the page's origin):
// the whole store is one JSON object of strings under one key, so each save is one write that
// lands whole or not at all. A damaged value is kept aside under a time-stamped key. Where the
// browser gives no usable storage (private modes, blocked storage, a full quota) the store works
// in memory, and the first failure is reported once through the notice hook.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/PreferenceStore.h"

namespace Platform::Web {

class WebPreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* KEY = "cubrik.preferences";

    /// Loads the store; problems are logged and the store starts empty.
    WebPreferenceStore();

    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    bool HasKey(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void RemoveKey(const std::string& key) override;
    bool Save() override;

    /// False once storage has failed; the game then keeps its progress only while the page is open.
    bool Usable() const { return _usable; }
    /// Runs once, at the first time storage turns out to be unusable.
    void OnUnusable(std::function<void()> notice);

private:
    void MarkUnusable(const std::string& why);
    void Tell();

    std::map<std::string, std::string> _values;
    bool _usable = true;
    bool _mayWrite = true;
    bool _told = false;
    std::function<void()> _notice;
};

}  // namespace Platform::Web
