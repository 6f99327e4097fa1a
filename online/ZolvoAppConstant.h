// The named constants of the host bridge and the backend client. The fixed names are compile-time
// texts; the endpoint, credential, package, banner-key and share-link values are deployment
// settings, set once at start-up from DeploymentSettings and read-only afterwards.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeploymentSettings.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

class ZolvoAppConstant final {
public:
    static constexpr std::string_view ENVIRONMENT_DEBUG = "debug";
    static constexpr std::string_view ENVIRONMENT_STAGING = "staging";
    static constexpr std::string_view ENVIRONMENT_PRODUCTION = "production";
    static constexpr std::string_view COUNTRY_US = "us";
    static constexpr std::string_view COUNTRY_CN = "cn";
    static constexpr std::string_view COUNTRY_IN = "in";
    static constexpr std::string_view LANGUAGE_CN = "cn";
    static constexpr std::string_view LANGUAGE_EN = "en";
    static constexpr std::string_view APP_CHANNEL_GOOGLE_PLAY_BRISKO = "googleplay_lite_us_brisko";

    static inline std::string BASE_API_DEBUG =
        std::string(Platform::DeploymentSettings::Default("BASE_API_DEBUG"));
    static inline std::string BASE_API_STAGING =
        std::string(Platform::DeploymentSettings::Default("BASE_API_STAGING"));
    static inline std::string BASE_API_PRODUCTION =
        std::string(Platform::DeploymentSettings::Default("BASE_API_PRODUCTION"));
    static inline std::string BASE_API_DEBUG_CN =
        std::string(Platform::DeploymentSettings::Default("BASE_API_DEBUG_CN"));
    static inline std::string BASE_API_STAGING_CN =
        std::string(Platform::DeploymentSettings::Default("BASE_API_STAGING_CN"));
    static inline std::string BASE_API_PRODUCTION_CN =
        std::string(Platform::DeploymentSettings::Default("BASE_API_PRODUCTION_CN"));
    static inline std::string BASIC_AUTH_USERNAME_DEBUG =
        std::string(Platform::DeploymentSettings::Default("BASIC_AUTH_USERNAME_DEBUG"));
    static inline std::string BASIC_AUTH_PASSWORD_DEBUG =
        std::string(Platform::DeploymentSettings::Default("BASIC_AUTH_PASSWORD_DEBUG"));
    static inline std::string BASIC_AUTH_USERNAME_PRODUCTION =
        std::string(Platform::DeploymentSettings::Default("BASIC_AUTH_USERNAME_PRODUCTION"));
    static inline std::string BASIC_AUTH_PASSWORD_PRODUCTION =
        std::string(Platform::DeploymentSettings::Default("BASIC_AUTH_PASSWORD_PRODUCTION"));
    static inline std::string PACKAGE_ID_BRISKO =
        std::string(Platform::DeploymentSettings::Default("PACKAGE_ID_BRISKO"));
    /// The remote-configuration key of the banner switch, "remote_..._show_banner".
    static inline std::string BANNER_SWITCH_KEY =
        std::string(Platform::DeploymentSettings::Default("BANNER_SWITCH_KEY"));
    /// Share-link bases: overseas debug, overseas other, domestic debug, domestic other.
    static inline std::string SHARE_LINK_DEBUG =
        std::string(Platform::DeploymentSettings::Default("SHARE_LINK_DEBUG"));
    static inline std::string SHARE_LINK = std::string(Platform::DeploymentSettings::Default("SHARE_LINK"));
    static inline std::string SHARE_LINK_DEBUG_CN =
        std::string(Platform::DeploymentSettings::Default("SHARE_LINK_DEBUG_CN"));
    static inline std::string SHARE_LINK_CN =
        std::string(Platform::DeploymentSettings::Default("SHARE_LINK_CN"));

    /// The environment the made-up user of the desktop run mode plays in.
    static inline std::string DESKTOP_ENVIRONMENT =
        std::string(Platform::DeploymentSettings::Default("DESKTOP_ENVIRONMENT"));

    /// Takes the deployment values. Start-up calls it through ZolvoAppEnvironment::ApplySettings,
    /// which also moves the record's package id along.
    static void ApplySettings(const Platform::DeploymentSettings& settings);
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
