// The process-wide record of environment and user data that the host supplies. It lives beside the
// host bridge that fills it (SetUserInfo and the desktop device login); the layers below learn the
// region through their own setters, which SetOversea calls.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "online/ZolvoAppConstant.h"
#include "platform/DeploymentSettings.h"
#include "platform/Guid.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

class ZolvoAppEnvironment final {
public:
    static inline bool isFake = true;
    static inline bool isOversea = true;
    static inline std::int64_t id = -1;
    static inline std::int64_t uid = -1;
    static inline std::string username;
    static inline std::string country = "cn";
    static inline std::string environment = "debug";
    static inline std::string deviceId = Platform::Guid::New();
    static inline std::string shumeiDeviceId = Platform::Guid::New();
    static inline std::string appVersion = "1.2.0";
    static inline std::string appChannel = std::string(ZolvoAppConstant::APP_CHANNEL_GOOGLE_PLAY_BRISKO);
    static inline std::string token;   // never logged
    static inline std::string macKey;  // never logged
    static inline std::string packageId = ZolvoAppConstant::PACKAGE_ID_BRISKO;
    static inline std::string language = "cn";
    static inline std::string deviceLanguage = "en";

    /// Rewrites every field from a parsed user info; members missing (or of the wrong type) give
    /// their defaults, never the earlier value. Without an "environment" object only isFake is
    /// rewritten and false is returned. Afterwards country is one of "us", "in" and "cn".
    static bool SetUserInfo(const nlohmann::ordered_json& userInfo);

    /// Sets isOversea and passes the region on to the game clock and the language table; every
    /// change of the region goes through here.
    static void SetOversea(bool oversea);

    /// Takes the deployment values into ZolvoAppConstant; call once at start-up, before the first
    /// request. packageId follows PACKAGE_ID_BRISKO while it still holds the built-in default; an
    /// id the host has already set is kept.
    static void ApplySettings(const Platform::DeploymentSettings& settings);

    /// Back to the initial values with fresh device GUIDs, for tests and a debug reset.
    static void Reset();
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
