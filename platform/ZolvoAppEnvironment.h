// The process-wide record of environment and user data that the host supplies. Plain data at the
// bottom of the stack so that every layer that depends on the region or the user can read it;
// the host bridge in online/ fills it.
#pragma once

#include <cstdint>
#include <string>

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
    static inline std::string deviceId;        // a random GUID, made by the host bridge on first use
    static inline std::string shumeiDeviceId;  // likewise
    static inline std::string appVersion = "1.2.0";
    static inline std::string appChannel = "googleplay_lite_us_brisko";
    static inline std::string token;   // never logged
    static inline std::string macKey;  // never logged
    static inline std::string packageId;
    static inline std::string language = "cn";
    static inline std::string deviceLanguage = "en";
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
