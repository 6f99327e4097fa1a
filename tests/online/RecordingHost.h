// A host link for tests: records every call and remote-configuration query, answers queries
// when the test says so (on the calling thread), and hands out callbacks the test queued.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostLink.h"

namespace Testing {

class RecordingHost final : public Platform::HostLink {
public:
    struct Call final {
        std::string method;
        nlohmann::ordered_json args;
    };

    void CallNative(const std::string& methodName, const nlohmann::ordered_json& args) override {
        std::lock_guard guard(mutex);
        calls.push_back(Call{methodName, args});
    }
    void ObtainRemoteConfig(const std::string& key,
                            std::function<void(std::optional<std::string>)> onAnswer) override {
        std::lock_guard guard(mutex);
        queries.emplace_back(key, std::move(onAnswer));
    }
    std::vector<Platform::HostCallback> TakeCallbacks() override {
        std::vector<Platform::HostCallback> taken;
        taken.swap(callbacks);
        return taken;
    }

    /// Answers the first open query for key; false when there is none.
    bool Answer(const std::string& key, std::optional<std::string> value) {
        std::function<void(std::optional<std::string>)> receiver;
        {
            std::lock_guard guard(mutex);
            for (auto it = queries.begin(); it != queries.end(); ++it) {
                if (it->first == key) {
                    receiver = std::move(it->second);
                    queries.erase(it);
                    break;
                }
            }
        }
        if (!receiver) return false;
        receiver(std::move(value));
        return true;
    }

    /// The compact argument lists of every call of method, in order.
    std::vector<std::string> ArgsOf(const std::string& method) const {
        std::lock_guard guard(mutex);
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call.method == method) found.push_back(call.args.dump());
        }
        return found;
    }

    mutable std::mutex mutex;
    std::vector<Call> calls;
    std::vector<std::pair<std::string, std::function<void(std::optional<std::string>)>>> queries;
    std::vector<Platform::HostCallback> callbacks;
};

}  // namespace Testing
