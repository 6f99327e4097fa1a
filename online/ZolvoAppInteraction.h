// Every call from the game into the host application. Each operation builds its argument list;
// only in the hosted run mode is it handed to the host, elsewhere it is dropped (GameLogEvent still
// writes its log line, and a share goes to the machine's own share sheet). Calls return at once and never
// report back, except GetRemoteConfig, which answers through its callback on the host's UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/AppPageType.h"
#include "online/ZolvoRunMode.h"
#include "platform/HostLink.h"
#include "platform/ShareSheet.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

using RemoteConfigCallback = std::function<void(int result)>;

class ZolvoAppInteraction final {
public:
    /// Chooses the run mode at start; link is the host channel of the hosted mode (not owned, may be
    /// null elsewhere). Call before the first host call.
    static void SetRunMode(ZolvoRunMode mode, Platform::HostLink* link);
    static ZolvoRunMode RunMode();

    static void ShowRewardedVideo(const std::string& channel);
    static void ShowInterstitialAd(const std::string& channel);
    /// status is passed on unchanged (0 hide, 1 show).
    static void ToggleBanner(int status, const std::string& channel);
    static void ToggleMrec(int status, const std::string& channel);
    static void GameInitCompleted();
    static void OpenAppPage(APP_PAGE_TYPE appPageType);
    /// json is "" for events without data.
    static void GameLogEvent(const std::string& key, const std::string& json);
    static void GameToggleLuckyBag(int status, float rowPercent, float columnPercent);
    static void GameEnterLevel(int level);
    static void GameExitLevel(int level);
    static void GameCompleteLevel(int level);
    /// duration as the game passes it: 50 for a pick-up, 100 for a clear.
    static void GameVibrator(std::int64_t duration);
    /// While on, every vibration asked for is noted, in any run mode (for the headless dump).
    static void NoteVibrations(bool on);
    /// The durations asked for since the last call, oldest first.
    static std::vector<std::int64_t> TakeNotedVibrations();
    /// Hosted: the host's share sheet (done gets SHOWN at once). Elsewhere the installed share sheet
    /// takes content and url and tells done how it went (FAILED at once when there is none).
    static void GameShare(const std::string& content, const std::string& url, const std::string& title,
                          const std::string& thumbUrl, const std::string& packageName,
                          Platform::ShareDone done = {});
    /// Where shares go without a host (not owned; null for none): the desktop's clipboard, a
    /// browser's share sheet.
    static void UseShareSheet(Platform::ShareSheet* sheet);
    /// Hosted mode only: callback later runs on the host's UI thread with the value as a signed
    /// 16-bit number (0 when the host has none); an answer that is not such a number is dropped.
    static void GetRemoteConfig(const std::string& key, RemoteConfigCallback callback);

    /// The host dispatch: logs "CallNative_" + the method and posts the call to the host.
    static void CallNative(const std::string& methodName, const nlohmann::ordered_json& args);

    /// A remote-configuration answer as a signed 16-bit number: decimal text with an optional sign,
    /// or nothing for anything else (40000, "abc", ""). An absent answer is 0.
    static std::optional<std::int16_t> ParseRemoteConfig(const std::optional<std::string>& text);
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
