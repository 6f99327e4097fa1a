// What the props need of the host without reaching the online layer: analytics events and the
// rewarded video. The composition root installs both at start-up; until then an event is only
// dropped and a video request answers nothing, so the prop it would pay for is never given.
#pragma once

#include <functional>
#include <string>

namespace Main {

class PropsHost final {
public:
    /// key and its JSON argument ("" for none), as the host's event log takes them.
    static inline std::function<void(const std::string& key, const std::string& json)> logEvent;
    /// Asks for a rewarded video on channel; done receives the host's result (1 = watched).
    static inline std::function<void(const std::string& channel, std::function<void(int result)> done)>
        showRewardVideo;

    static void LogEvent(const std::string& key, const std::string& json) {
        if (logEvent) logEvent(key, json);
    }
    static void ShowRewardVideo(const std::string& channel, std::function<void(int result)> done) {
        if (showRewardVideo) showRewardVideo(channel, std::move(done));
    }
};

}  // namespace Main
