// Every SetUserInfo rewrites every field, from its member or its default, so nothing of an earlier user
// survives; the region is normalised here and passed down through the lower layers' setters.
#include "online/ZolvoAppEnvironment.h"

#include <algorithm>
#include <cctype>

#include "platform/localization/Localization.h"
#include "progress/Helper.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

namespace {

using Json = nlohmann::ordered_json;

bool ReadBool(const Json& object, const char* key, bool fallback) {
    const auto it = object.find(key);
    // The type must match exactly: the text "true" or the number 1 gives the fallback, not true.
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::int64_t ReadInt64(const Json& object, const char* key, std::int64_t fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    // The library stores parsed non-negative integers as unsigned, and is_number_integer() accepts
    // those too. Without the upper bound, 9223372036854775808 would wrap to a negative id; it
    // gives the fallback instead, as does a fractional form such as 5.0.
    if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX)) {
        return it->get<std::int64_t>();
    }
    return fallback;
}

std::string ReadString(const Json& object, const char* key, const std::string& fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void NormaliseRegion() {
    using C = ZolvoAppConstant;
    // Overseas, only "in" survives as a country and everything else becomes "us", so the "cn"
    // default for a missing deviceCountry ends as "us". Otherwise both fields are forced to "cn",
    // whatever the host sent.
    if (ZolvoAppEnvironment::isOversea) {
        ZolvoAppEnvironment::language = std::string(C::LANGUAGE_EN);
        if (ZolvoAppEnvironment::country != C::COUNTRY_IN)
            ZolvoAppEnvironment::country = std::string(C::COUNTRY_US);
    } else {
        ZolvoAppEnvironment::language = std::string(C::LANGUAGE_CN);
        ZolvoAppEnvironment::country = std::string(C::COUNTRY_CN);
    }
}

}  // namespace

bool ZolvoAppEnvironment::SetUserInfo(const Json& userInfo) {
    const Json empty = Json::object();
    // A user info that is not an object is read as an empty one, so isFake becomes true and the
    // call returns false below.
    const Json& top = userInfo.is_object() ? userInfo : empty;
    isFake = ReadBool(top, "fake", true);
    const auto envIt = top.find("environment");
    if (envIt == top.end() || !envIt->is_object()) return false;
    const Json& env = *envIt;

    // The region is set first because NormaliseRegion, at the end, depends on isOversea.
    SetOversea(ReadBool(env, "isOversea", true));
    country = Lower(ReadString(env, "deviceCountry", "cn"));
    deviceLanguage = Lower(ReadString(env, "deviceLanguage", "en"));
    // Unlike the country, this text is not lower-cased, and later comparisons are exact:
    // "Production" would not match "production".
    environment = ReadString(env, "env", "debug");
    // A GUID is made only when the member is missing, so each default is fresh.
    deviceId = env.contains("deviceId") && env["deviceId"].is_string() ? env["deviceId"].get<std::string>()
                                                                       : Platform::Guid::New();
    shumeiDeviceId = env.contains("shumeiDeviceId") && env["shumeiDeviceId"].is_string()
                         ? env["shumeiDeviceId"].get<std::string>()
                         : Platform::Guid::New();
    appVersion = ReadString(env, "appVersion", "1.2.0");
    appChannel = ReadString(env, "appChannel", std::string(ZolvoAppConstant::APP_CHANNEL_GOOGLE_PLAY_BRISKO));
    token = ReadString(env, "token", "");
    macKey = ReadString(env, "mac", "");
    packageId = ReadString(env, "packageId", ZolvoAppConstant::PACKAGE_ID_BRISKO);

    username = ReadString(top, "username", "");
    id = ReadInt64(top, "id", -1);
    uid = ReadInt64(top, "uid", -1);
    // This must follow the reading of country and isOversea, since it replaces the raw country and
    // derives language from them.
    NormaliseRegion();
    return true;
}

void ZolvoAppEnvironment::SetOversea(bool oversea) {
    isOversea = oversea;
    // The lower layers keep their own copy of the region, so assigning isOversea directly would
    // leave the game clock and language table on the old one.
    Main::Helper::SetRegionOffsetHours(oversea ? -8 : 8);
    Main::Localization::SetOversea(oversea);
}

void ZolvoAppEnvironment::Reset() {
    isFake = true;
    // Going through the setter also resets the clock offset and the language table.
    // NormaliseRegion is not run, so country and language return to their initial "cn" even though
    // isOversea is true.
    SetOversea(true);
    id = -1;
    uid = -1;
    username.clear();
    country = "cn";
    environment = "debug";
    deviceId = Platform::Guid::New();
    shumeiDeviceId = Platform::Guid::New();
    appVersion = "1.2.0";
    appChannel = std::string(ZolvoAppConstant::APP_CHANNEL_GOOGLE_PLAY_BRISKO);
    token.clear();
    macKey.clear();
    // This takes the current constant, so a value installed by ApplySettings survives a reset.
    packageId = ZolvoAppConstant::PACKAGE_ID_BRISKO;
    language = "cn";
    deviceLanguage = "en";
}

void ZolvoAppEnvironment::ApplySettings(const Platform::DeploymentSettings& settings) {
    const bool packageFollows = packageId == ZolvoAppConstant::PACKAGE_ID_BRISKO;
    ZolvoAppConstant::ApplySettings(settings);
    if (packageFollows) packageId = ZolvoAppConstant::PACKAGE_ID_BRISKO;
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
