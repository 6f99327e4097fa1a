// The process-wide record of environment and user data that the host supplies. Plain data at the
// bottom of the stack so that every layer that depends on the region or the user can read it;
// the host bridge in online/ fills it through SetUserInfo and the desktop device login.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Guid.h"
#include "platform/ZolvoAppConstant.h"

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

    /// Back to the initial values with fresh device GUIDs, for tests and a debug reset.
    static void Reset();
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
