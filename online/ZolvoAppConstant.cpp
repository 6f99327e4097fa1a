// Every deployment value is copied in one place.
#include "online/ZolvoAppConstant.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

void ZolvoAppConstant::ApplySettings(const Platform::DeploymentSettings& settings) {
    BASE_API_DEBUG = settings.Get("BASE_API_DEBUG");
    BASE_API_STAGING = settings.Get("BASE_API_STAGING");
    BASE_API_PRODUCTION = settings.Get("BASE_API_PRODUCTION");
    BASE_API_DEBUG_CN = settings.Get("BASE_API_DEBUG_CN");
    BASE_API_STAGING_CN = settings.Get("BASE_API_STAGING_CN");
    BASE_API_PRODUCTION_CN = settings.Get("BASE_API_PRODUCTION_CN");
    BASIC_AUTH_USERNAME_DEBUG = settings.Get("BASIC_AUTH_USERNAME_DEBUG");
    BASIC_AUTH_PASSWORD_DEBUG = settings.Get("BASIC_AUTH_PASSWORD_DEBUG");
    BASIC_AUTH_USERNAME_PRODUCTION = settings.Get("BASIC_AUTH_USERNAME_PRODUCTION");
    BASIC_AUTH_PASSWORD_PRODUCTION = settings.Get("BASIC_AUTH_PASSWORD_PRODUCTION");
    PACKAGE_ID_BRISKO = settings.Get("PACKAGE_ID_BRISKO");
    BANNER_SWITCH_KEY = settings.Get("BANNER_SWITCH_KEY");
    SHARE_LINK_DEBUG = settings.Get("SHARE_LINK_DEBUG");
    SHARE_LINK = settings.Get("SHARE_LINK");
    SHARE_LINK_DEBUG_CN = settings.Get("SHARE_LINK_DEBUG_CN");
    SHARE_LINK_CN = settings.Get("SHARE_LINK_CN");
    DESKTOP_ENVIRONMENT = settings.Get("DESKTOP_ENVIRONMENT");
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
