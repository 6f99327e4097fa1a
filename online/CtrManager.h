// Ad control from the host's remote configuration: the banner switch and the minimum time
// between two interstitials. Screens ask here for an interstitial instead of calling the host.
// The two remote answers arrive on the host's UI thread, so the numbers they set are atomics;
// everything else runs on the main thread.
#pragma once

#include <atomic>
#include <string>

namespace Platform {
class TimerService;
}

namespace Main {

class CtrManager final {
public:
    /// The last banner status received (0 until an answer arrives).
    static inline std::atomic<int> showBanner{0};
    /// Seconds of game time after each interstitial request; 0 or less means no cooldown.
    static inline std::atomic<int> interstitialAdInterval{0};
    /// False while a cooldown runs. Main thread only.
    static inline bool canShowInterstitialAd = true;

    /// The game-time timers that end a cooldown (not owned). Without them no cooldown runs.
    static void UseTimers(Platform::TimerService* timers);
    /// Queries the banner switch and the interval; once, at start, before the host handshake.
    static void Initialize();
    /// Asks the host for an interstitial unless a cooldown runs, then starts the cooldown.
    static void ShowInterstitialAd(const std::string& channel);

    /// Back to the initial state, cancelling a running cooldown. For tests.
    static void Reset();
};

}  // namespace Main
