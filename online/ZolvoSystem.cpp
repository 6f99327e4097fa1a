// Host callbacks are queued by Deliver and run only from Poll, on the main thread; a reply is read whole
// before any of it is stored, and an unreadable reward answer still reaches its requester as no reward. A
// failed login waits on the game clock, so a backend that comes up later is found without a restart.
#include "online/ZolvoSystem.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/HostLink.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SecretRedaction.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

namespace {

using Json = nlohmann::ordered_json;

// With exceptions turned off, malformed text comes back as a discarded value instead of throwing.
// Callers test is_discarded or is_object before using it; a discarded value is not an object.
Json Parse(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

// Reads a missing member, a non-integer and a number outside int alike as 0. A string "1", true
// and 1.0 all give 0, and so does 3000000000, which is above the largest int.
int ReadInt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    // The parser stores non-negative integers as unsigned, so these are compared as unsigned
    // first. Read as int64, a value above INT64_MAX would turn negative and slip past the upper
    // bound.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? 0
                                                                                   : static_cast<int>(value);
    }
    const auto value = it->get<std::int64_t>();
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()
               ? 0
               : static_cast<int>(value);
}

std::string ReadString(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes where it is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The members of a device-login reply, read before any of them is stored.
struct DeviceLogin final {
    std::int64_t id = -1;
    std::int64_t uid = -1;
    std::string username, token, macKey;
};

// Unlike ReadInt, this reports failure instead of falling back to 0, so a missing id cannot pass
// for a real one. On failure out keeps its earlier value.
bool ReadIdMember(const Json& reply, const char* key, std::int64_t& out) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    out = it->get<std::int64_t>();
    return true;
}

// Strings, numbers and booleans all count as text and go through PlainText; null, objects and
// arrays are refused.
bool ReadTextMember(const Json& reply, const char* key, std::string& out) {
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null() || it->is_object() || it->is_array()) return false;
    out = ZolvoAppApi::PlainText(*it);
    return true;
}

// All or nothing: a login comes back only when all five members were read. Otherwise error holds
// the reason for the log line in OnDeviceLogin.
std::optional<DeviceLogin> ReadDeviceLogin(const std::string& body, std::string& error) {
    const Json reply = Parse(body);
    if (reply.is_discarded() || !reply.is_object()) {
        error = body.empty() ? "no reply" : "the reply is not a JSON object";
        return std::nullopt;
    }
    DeviceLogin login;
    if (!ReadIdMember(reply, "id", login.id) || !ReadIdMember(reply, "uid", login.uid)) {
        error = "the reply lacks an integer id or uid";
        return std::nullopt;
    }
    if (!ReadTextMember(reply, "username", login.username) || !ReadTextMember(reply, "token", login.token) ||
        !ReadTextMember(reply, "mac_key", login.macKey)) {
        error = "the reply lacks username, token or mac_key";
        return std::nullopt;
    }
    return login;
}

}  // namespace

// The callback slots start as functions that do nothing, so the callers need no check; calling an
// empty std::function would throw. The host pointer is borrowed: it is not deleted here, and Poll
// and Pending use it, so it has to outlive those calls.
ZolvoSystem::ZolvoSystem(Platform::HostLink* host)
    : _host(host),
      _onUserInfoUpdated([] {}),
      _showRewardVideoCallback([](int, const std::string&) {}),
      _showRewardWindowCallback([](int, const std::string&) {}),
      _alive(std::make_shared<bool>(true)) {
    RegisterInstance(*this);
}

ZolvoSystem::~ZolvoSystem() {
    UnregisterInstance();
}

// An empty callback clears the slot by putting the do-nothing function back, which keeps the rule
// that a slot can be called at any time.
void ZolvoSystem::SetOnUserInfoUpdatedCallback(OnUserInfoUpdated callback) {
    _onUserInfoUpdated = callback ? std::move(callback) : [] {};
}

void ZolvoSystem::SetNativeShowRewardWindowCallback(ShowRewardWindowCallback callback) {
    _showRewardWindowCallback = callback ? std::move(callback) : [](int, const std::string&) {};
}

void ZolvoSystem::RaiseUserInfoUpdated() {
    // Copy: the handler may replace the slot.
    const OnUserInfoUpdated handler = _onUserInfoUpdated;
    handler();
}

void ZolvoSystem::initialize(const Json& config) {
    switch (ZolvoAppInteraction::RunMode()) {
        case ZolvoRunMode::HOSTED:
            // The host answers with the user info; until it does (or goes), the run waits for it.
            _awaitingUserInfo = _host != nullptr;
            ZolvoAppInteraction::GameInitCompleted();
            break;
        case ZolvoRunMode::DESKTOP_DEVELOPMENT:
            // GameInitCompleted is not called on this path. It waits for OnDeviceLogin to store a
            // good reply, so it is held back while logins fail.
            RunDesktopHandshake(config);
            break;
        case ZolvoRunMode::UNHOSTED:
            ZolvoAppInteraction::GameInitCompleted();
            break;
    }
}

// A config that is not an object counts as empty. The user info is then fake true, isOversea true
// and deviceCountry "cn", plus the device id if one was set.
void ZolvoSystem::RunDesktopHandshake(const Json& config) {
    const Json options = config.is_object() ? config : Json::object();
    const auto boolOption = [&](const char* key) {
        const auto it = options.find(key);
        // A missing flag and one of another type both mean true; only an explicit false turns it
        // off.
        return it != options.end() && it->is_boolean() ? it->get<bool>() : true;
    };
    const auto countryIt = options.find("deviceCountry");
    Json environment = Json::object();
    environment["isOversea"] = boolOption("isOversea");
    environment["deviceCountry"] =
        Lower(countryIt != options.end() && countryIt->is_string() ? countryIt->get<std::string>() : "cn");
    if (!_desktopDeviceId.empty()) environment["deviceId"] = _desktopDeviceId;
    // A deployment may let the made-up user play outside the debug environment (the page players
    // open); the debug one needs no member, as "env" defaults to it.
    if (ZolvoAppConstant::DESKTOP_ENVIRONMENT != ZolvoAppConstant::ENVIRONMENT_DEBUG)
        environment["env"] = ZolvoAppConstant::DESKTOP_ENVIRONMENT;
    Json userInfo = Json::object();
    userInfo["fake"] = boolOption("isFake");
    userInfo["environment"] = environment;
    // Takes the same path as the host's user info, but directly rather than through Poll, so the
    // update handler runs before initialize returns. It comes before the login, whose call passes
    // only a callback and no device id.
    NativeSetUserInfo(userInfo.dump());
    StartDeviceLogin();
}

void ZolvoSystem::StartDeviceLogin() {
    // Both members are set before the request goes out. If the reply came inside the call, setting
    // them afterwards would leave the flag stuck on and wipe the retry time just scheduled.
    _loginInFlight = true;
    _nextLoginMs.reset();
    // The reply handler holds only a weak pointer. Once this object is destroyed the pointer has
    // expired, and the handler returns without touching this.
    std::weak_ptr<bool> alive = _alive;
    ZolvoAppApi::LoginByDeviceId([this, alive](const std::string& body) {
        if (!alive.expired()) OnDeviceLogin(body);
    });
}

void ZolvoSystem::OnDeviceLogin(const std::string& body) {
    _loginInFlight = false;
    Platform::Log::Write("userinfo: " + Platform::SecretRedaction::Redact(body));
    std::string error;
    const auto login = ReadDeviceLogin(body, error);
    if (!login) {
        Platform::Log::Write("loginInByDeviceId failed: " + error);
        ScheduleLoginRetry();
        return;
    }
    _loggedIn = true;
    // The next backoff starts again from the first wait.
    _loginFailures = 0;
    _loggedInAtMs = Platform::Clock::Current().UnixMilliseconds();
    ZolvoAppEnvironment::id = login->id;
    ZolvoAppEnvironment::uid = login->uid;
    ZolvoAppEnvironment::username = login->username;
    ZolvoAppEnvironment::token = login->token;
    ZolvoAppEnvironment::macKey = login->macKey;
    // Raised after the whole login is stored, so a handler already sees the new token and LoggedIn
    // as true.
    RaiseUserInfoUpdated();
    ZolvoAppInteraction::GameInitCompleted();
}

void ZolvoSystem::ScheduleLoginRetry() {
    ++_loginFailures;
    std::int64_t seconds = LOGIN_RETRY_FIRST_SECONDS;
    // The first failure waits 2 s, the second 4 s and the eighth 256 s; the ninth reaches 512 s
    // and is cut to 300 s below. Stopping at the maximum also keeps a long run of failures from
    // overflowing seconds.
    for (int i = 1; i < _loginFailures && seconds < LOGIN_RETRY_MAX_SECONDS; ++i) seconds *= 2;
    if (seconds > LOGIN_RETRY_MAX_SECONDS) seconds = LOGIN_RETRY_MAX_SECONDS;
    _loginWaitMs = seconds * 1000;
    _nextLoginMs = Platform::Clock::Current().UnixMilliseconds() + _loginWaitMs;
    Platform::Log::Write("loginInByDeviceId: trying again in " + std::to_string(seconds) + " s");
}

void ZolvoSystem::CheckLoginRetry() {
    if (!_nextLoginMs || _loginInFlight) return;
    const std::int64_t now = Platform::Clock::Current().UnixMilliseconds();
    // A clock set back must not push the next try further off than its wait.
    if (*_nextLoginMs - now > _loginWaitMs) _nextLoginMs = now + _loginWaitMs;
    if (now >= *_nextLoginMs) StartDeviceLogin();
}

void ZolvoSystem::LoginAgain() {
    // _loggedIn is set only by a device login, so the other run modes return here. A login in
    // flight or already scheduled is left to run its course.
    if (!_loggedIn || _loginInFlight || _nextLoginMs || !_loggedInAtMs) return;
    const std::int64_t now = Platform::Clock::Current().UnixMilliseconds();
    const std::int64_t since = now - *_loggedInAtMs;
    // A refusal 59999 ms after the login is ignored and one at 60000 ms is acted on. A negative
    // span means the clock was set back, and it does not block the new login.
    if (since >= 0 && since < LOGIN_AGAIN_AFTER_SECONDS * 1000) return;
    Platform::Log::Write("loginInByDeviceId: the backend refused the token; logging in again");
    _loggedIn = false;
    // The refusal counts as the first failure, since the last success reset the count: the new
    // login goes out after 2 s, and if it fails the next wait is 4 s.
    ScheduleLoginRetry();
}

void ZolvoSystem::RetryLoginNow() {
    // A scheduled time exists only after a failure or a refused token. The failure count is kept,
    // so an early try that fails still lengthens the next wait.
    if (_nextLoginMs && !_loginInFlight) StartDeviceLogin();
}

void ZolvoSystem::GameShowRewardVideoAd(const std::string& channel, ShowRewardVideoCallback callback) {
    // The slot is filled before the request, because on the desktop the answer arrives within this
    // very call.
    _showRewardVideoCallback = callback ? std::move(callback) : [](int, const std::string&) {};
    if (ZolvoAppInteraction::RunMode() == ZolvoRunMode::DESKTOP_DEVELOPMENT) {
        Json answer = Json::object();
        answer["isSuccess"] = 1;
        answer["channel"] = channel;
        NativeShowRewardVideoAd(answer.dump());
        return;
    }
    ZolvoAppInteraction::ShowRewardedVideo(channel);
}

void ZolvoSystem::NativeSetUserInfo(const std::string& json) {
    Platform::Log::Write("NativeSetUserInfo" + Platform::SecretRedaction::Redact(json));
    const Json userInfo = Parse(json);
    // User info that is not JSON or lacks an environment is logged and dropped, and the update
    // handler does not run.
    if (userInfo.is_discarded()) {
        Platform::Log::Write("NativeSetUserInfo: the user info is not JSON");
        return;
    }
    if (!ZolvoAppEnvironment::SetUserInfo(userInfo)) {
        Platform::Log::Write("NativeSetUserInfo: the user info has no environment object");
        return;
    }
    RaiseUserInfoUpdated();
}

void ZolvoSystem::NativeShowRewardVideoAd(const std::string& json) {
    Platform::Log::Write("NativeShowRewardVideoAd - " + Platform::SecretRedaction::Redact(json));
    // An unreadable answer still reaches the requester as "no reward", so nothing waits forever.
    const Json answer = Parse(json);
    const Json object = answer.is_object() ? answer : Json::object();
    // Called through a copy, as the handler may ask for another video, which replaces the slot
    // while it is still running.
    const ShowRewardVideoCallback handler = _showRewardVideoCallback;
    handler(ReadInt(object, "isSuccess"), ReadString(object, "channel"));
}

void ZolvoSystem::NativeShowRewardWindow(const std::string& json) {
    Platform::Log::Write("NativeShowRewardWindow - " + Platform::SecretRedaction::Redact(json));
    const Json answer = Parse(json);
    // An unreadable answer reaches the handler as amount 0 with an empty format.
    const Json object = answer.is_object() ? answer : Json::object();
    const ShowRewardWindowCallback handler = _showRewardWindowCallback;
    handler(ReadInt(object, "rewardCashAmount"), ReadString(object, "rewardCashFormat"));
}

std::string ZolvoSystem::KeepDesktopDeviceId(Platform::PreferenceStore& store,
                                             const std::function<std::string()>& makeId) {
    // An empty value counts as first use and gets a new id without a log line; only a non-empty
    // value that is no GUID is reported.
    const std::string stored = store.GetString(DEVICE_ID_KEY);
    if (Platform::Guid::IsWellFormed(stored)) return stored;
    if (!stored.empty())
        Platform::Log::Write("The stored desktop device id is not a GUID; a new one is made");
    const std::string made = makeId ? makeId() : Platform::Guid::New();
    store.SetString(DEVICE_ID_KEY, made);
    if (!store.Save())
        Platform::Log::Write("The desktop device id could not be saved; the next launch makes another");
    return made;
}

// These names have to match the branches in Poll, which logs and ignores any other method.
bool ZolvoSystem::IsCallbackMethod(const std::string& method) {
    return method == "NativeSetUserInfo" || method == "NativeShowRewardVideoAd" ||
           method == "NativeShowRewardWindow";
}

void ZolvoSystem::Deliver(std::string method, std::string json) {
    _delivered.emplace_back(std::move(method), std::move(json));
}

std::size_t ZolvoSystem::Pending() const {
    // The awaited user info counts as one pending item, so a hosted run does not look idle before
    // the host has answered. A host that is gone no longer counts. Device logins, in flight or
    // scheduled, are not included.
    const bool awaiting = _awaitingUserInfo && _host != nullptr && !_host->Gone();
    return _delivered.size() + (_host != nullptr ? _host->Pending() : 0) + (awaiting ? 1 : 0);
}

void ZolvoSystem::Poll() {
    std::vector<Platform::HostCallback> callbacks;
    if (_host != nullptr) callbacks = _host->TakeCallbacks();
    for (auto& [method, json] : _delivered) callbacks.push_back({std::move(method), std::move(json)});
    // Emptied before any handler runs, so a callback queued by a handler through Deliver waits for
    // the next Poll, and the loop below walks a list that nothing else changes.
    _delivered.clear();
    for (const Platform::HostCallback& callback : callbacks) {
        if (callback.method == "NativeSetUserInfo") {
            // Cleared before the text is read, so even unreadable user info ends the wait.
            _awaitingUserInfo = false;
            NativeSetUserInfo(callback.json);
        } else if (callback.method == "NativeShowRewardVideoAd") {
            NativeShowRewardVideoAd(callback.json);
        } else if (callback.method == "NativeShowRewardWindow") {
            NativeShowRewardWindow(callback.json);
        } else {
            Platform::Log::Write("Host callback ignored: unknown method " + callback.method);
        }
    }
    // Runs after the callbacks, so a login that a handler started or scheduled is already taken
    // into account.
    CheckLoginRetry();
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
