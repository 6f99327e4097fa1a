// The interstitial cooldown is a game-time timer, so it runs on the frame loop's scaled clock; without timers
// installed it is skipped with a log line rather than blocking interstitials for good.
#include "online/CtrManager.h"

#include "engine/TimerService.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Log.h"

namespace Main {

namespace {

using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppConstant;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;

Platform::TimerService* timers = nullptr;
Platform::TimerId cooldown = 0;

}  // namespace

void CtrManager::UseTimers(Platform::TimerService* timerService) {
    timers = timerService;
}

void CtrManager::Initialize() {
    // Both receivers run on the host's UI thread: they store one number and post a host call.
    ZolvoAppInteraction::GetRemoteConfig(ZolvoAppConstant::BANNER_SWITCH_KEY, [](int result) {
        showBanner.store(result);
        ZolvoAppInteraction::ToggleBanner(result, "default");
    });
    ZolvoAppInteraction::GetRemoteConfig("remote_interstitial_ad_interval",
                                         [](int result) { interstitialAdInterval.store(result); });
}

void CtrManager::ShowInterstitialAd(const std::string& channel) {
    if (!canShowInterstitialAd) return;
    Platform::Log::Write("展示插屏");
    ZolvoAppInteraction::ShowInterstitialAd(channel);
    const int interval = interstitialAdInterval.load();
    if (interval < 1) return;
    if (timers == nullptr) {
        Platform::Log::Write(
            "CtrManager: no game-time timers installed, the interstitial cooldown is skipped");
        return;
    }
    canShowInterstitialAd = false;
    cooldown = timers->After(interval, [] {
        canShowInterstitialAd = true;
        cooldown = 0;
    });
}

void CtrManager::Reset() {
    if (timers != nullptr && cooldown != 0) timers->Cancel(cooldown);
    cooldown = 0;
    showBanner.store(0);
    interstitialAdInterval.store(0);
    canShowInterstitialAd = true;
}

}  // namespace Main
