// The host-link object: it receives the host's three callbacks, keeps the callback slots and runs
// the start-up handshake of the chosen run mode, trying a failed desktop login again until it
// succeeds. One lives for the whole run (instance); the frame loop calls Poll between frames,
// which delivers the host callbacks on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SceneSingleton.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
namespace Platform {
class HostLink;
class PreferenceStore;
}  // namespace Platform
namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

using OnUserInfoUpdated = std::function<void()>;
using ShowRewardVideoCallback = std::function<void(int isSuccess, const std::string& channel)>;
using ShowRewardWindowCallback =
    std::function<void(int rewardCashAmount, const std::string& rewardCashFormat)>;

class ZolvoSystem final : public Platform::SceneSingleton<ZolvoSystem> {
public:
    /// Registers itself as instance; host is the channel polled for callbacks (may be null).
    explicit ZolvoSystem(Platform::HostLink* host = nullptr);
    ~ZolvoSystem();
    ZolvoSystem(const ZolvoSystem&) = delete;
    ZolvoSystem& operator=(const ZolvoSystem&) = delete;

    /// The start-up handshake; config may hold "isFake", "isOversea" and "deviceCountry".
    void initialize(const nlohmann::ordered_json& config);
    /// Requests a rewarded video; callback replaces any earlier requester and gets every answer.
    void GameShowRewardVideoAd(const std::string& channel, ShowRewardVideoCallback callback);

    void SetOnUserInfoUpdatedCallback(OnUserInfoUpdated callback);
    void SetNativeShowRewardWindowCallback(ShowRewardWindowCallback callback);

    /// The host's callbacks, each with its JSON text.
    void NativeSetUserInfo(const std::string& json);
    void NativeShowRewardVideoAd(const std::string& json);
    void NativeShowRewardWindow(const std::string& json);

    /// Delivers the host callbacks that arrived since the last frame, then those queued by
    /// Deliver, then starts a device login whose turn has come. Main thread, between frames.
    void Poll();

    /// A desktop device login that failed is tried again after LOGIN_RETRY_FIRST_SECONDS of the
    /// game clock, each further failure doubling the wait up to LOGIN_RETRY_MAX_SECONDS.
    static constexpr std::int64_t LOGIN_RETRY_FIRST_SECONDS = 2;
    static constexpr std::int64_t LOGIN_RETRY_MAX_SECONDS = 300;
    /// A login the backend stopped taking is replaced at most once in this many seconds.
    static constexpr std::int64_t LOGIN_AGAIN_AFTER_SECONDS = 60;
    /// Tries a failed device login again now rather than at its turn (a screen that needs the
    /// backend opened); nothing while one is on its way, after success, or in another run mode.
    void RetryLoginNow();
    /// Whether the desktop device login has succeeded.
    bool LoggedIn() const { return _loggedIn; }
    /// The backend no longer knows the desktop login's token (a request signed with it was
    /// refused as unauthorised): a new login goes at its first turn of the backoff. Not within
    /// LOGIN_AGAIN_AFTER_SECONDS of the game clock after a login, so a backend that refuses every
    /// token is not asked again and again; nothing in another run mode, where the host logs in.
    void LoginAgain();
    /// When the next device login goes out (Unix milliseconds of the game clock); empty while
    /// none waits for its turn.
    std::optional<std::int64_t> NextLoginAttempt() const { return _nextLoginMs; }
    /// Queues a callback as if the host had sent it (the headless driver's "host" command); it
    /// runs at the next Poll.
    void Deliver(std::string method, std::string json);
    /// Host calls and callbacks still on their way (the host link's, and those queued by Deliver).
    std::size_t Pending() const;
    /// The callback methods the game knows.
    static bool IsCallbackMethod(const std::string& method);

    /// The device id of the made-up desktop user, kept in the data folder so that the player keeps
    /// one backend account across launches. Without one a fresh GUID stands in for each launch.
    void SetDesktopDeviceId(std::string deviceId) { _desktopDeviceId = std::move(deviceId); }
    /// The desktop device id kept under DEVICE_ID_KEY in the store: made (by makeId, a random
    /// GUID when empty) and saved on first use, remade (with a log line) when the stored value is
    /// not a GUID.
    static std::string KeepDesktopDeviceId(Platform::PreferenceStore& store,
                                           const std::function<std::string()>& makeId = {});
    static constexpr const char* DEVICE_ID_KEY = "CubrikDeviceId";

private:
    void RunDesktopHandshake(const nlohmann::ordered_json& config);
    void StartDeviceLogin();
    void OnDeviceLogin(const std::string& body);
    void ScheduleLoginRetry();
    void CheckLoginRetry();
    void RaiseUserInfoUpdated();

    Platform::HostLink* _host;
    std::vector<std::pair<std::string, std::string>> _delivered;
    /// The hosted handshake asked for the user info and none has come yet.
    bool _awaitingUserInfo = false;
    std::string _desktopDeviceId;
    OnUserInfoUpdated _onUserInfoUpdated;
    ShowRewardVideoCallback _showRewardVideoCallback;
    ShowRewardWindowCallback _showRewardWindowCallback;
    bool _loginInFlight = false;
    bool _loggedIn = false;
    int _loginFailures = 0;
    std::int64_t _loginWaitMs = 0;
    std::optional<std::int64_t> _nextLoginMs;
    std::optional<std::int64_t> _loggedInAtMs;
    // Lets a late login reply see that this object is gone.
    std::shared_ptr<bool> _alive;
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
