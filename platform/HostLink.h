// The channel to the host application. Calls are posted to the host's UI thread and return at
// once, reaching the host in posting order; remote-configuration answers run their receiver on
// that UI thread; the host's own callbacks into the game wait in a queue until the frame loop
// takes them between frames.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

/// One host-to-game callback: the method of the game's host-link object and its single JSON string argument.
struct HostCallback final {
    std::string method;
    std::string json;
};

class HostLink {
public:
    virtual ~HostLink() = default;
    /// Posts a call of the host method with its argument list (strings and integers).
    virtual void CallNative(const std::string& methodName, const nlohmann::ordered_json& args) = 0;
    /// Posts "gameObtainRemoteConfig" for key; onAnswer later runs on the host's UI thread with the
    /// host's text, or nothing when the host had no value.
    virtual void ObtainRemoteConfig(const std::string& key,
                                    std::function<void(std::optional<std::string>)> onAnswer) = 0;
    /// The callbacks that arrived since the last call, oldest first. Main thread only.
    virtual std::vector<HostCallback> TakeCallbacks() = 0;
    /// Calls posted and not yet sent, remote-configuration queries not yet answered and callbacks
    /// not yet taken: what a run waits for before it looks at the result. Main thread only.
    virtual std::size_t Pending() const { return 0; }
    /// True once nothing more can come from the host (it closed its end); a run stops waiting
    /// for its answers then.
    virtual bool Gone() const { return false; }
};

}  // namespace Platform
