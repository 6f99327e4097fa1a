// All operations go through CreateRequest, so each is signed the same way; the host's package id is
// percent-encoded as one path segment, so it cannot step out of the reward path.
#include "online/ZolvoAppApi.h"

#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

namespace {

using Json = nlohmann::ordered_json;
using Env = ZolvoAppEnvironment;
using Const = ZolvoAppConstant;

// The fallback is a real object rather than a null pointer, so Http() can return a reference at
// any time without a test.
Platform::NullHttp nullHttp;
Platform::Http* transport = &nullHttp;

// The package id comes from the host; encoded, it cannot step out of its path segment.
std::string PathSegment(const std::string& text) {
    return Platform::UrlEncode(text);
}

bool IsDebug() {
    // The comparison is exact: staging, like any text other than "debug", uses the production user
    // name and password.
    return Env::environment == Const::ENVIRONMENT_DEBUG;
}

const std::string& BasicAuthUser() {
    return IsDebug() ? Const::BASIC_AUTH_USERNAME_DEBUG : Const::BASIC_AUTH_USERNAME_PRODUCTION;
}

const std::string& BasicAuthPassword() {
    return IsDebug() ? Const::BASIC_AUTH_PASSWORD_DEBUG : Const::BASIC_AUTH_PASSWORD_PRODUCTION;
}

void Send(const std::string& uri, Platform::HttpMethod method, const Json& parameters, bool useBasicAuth,
          ReplyCallback done) {
    // The callback moves into the closure because the reply may arrive after this function has
    // returned.
    ZolvoAppApi::Http().Send(ZolvoAppApi::CreateRequest(uri, method, parameters, useBasicAuth),
                             [done = std::move(done)](const Platform::HttpReply& reply) {
                                 // The operations default done to nullptr, and calling an empty
                                 // std::function throws, so it is tested first.
                                 if (done) done(reply.body);
                             });
}

}  // namespace

void ZolvoAppApi::SetHttp(Platform::Http* http) {
    // Only the raw pointer is kept, so a transport must outlive its use here; passing null puts
    // the null transport back before the old one is destroyed.
    transport = http ? http : &nullHttp;
}

Platform::Http& ZolvoAppApi::Http() {
    return *transport;
}

std::string ZolvoAppApi::CreateBaseUrl() {
    // SetUserInfo leaves country as "cn" exactly when isOversea is false. The record's initial
    // country is also "cn", so an address built from the untouched record is a CN one.
    const bool cn = Env::country == Const::COUNTRY_CN;
    if (Env::environment == Const::ENVIRONMENT_PRODUCTION) {
        return cn ? Const::BASE_API_PRODUCTION_CN : Const::BASE_API_PRODUCTION;
    }
    if (Env::environment == Const::ENVIRONMENT_STAGING)
        return cn ? Const::BASE_API_STAGING_CN : Const::BASE_API_STAGING;
    // Reached for "debug" and for any unknown environment name, so a misspelt name lands on the
    // debug addresses and not on production.
    return cn ? Const::BASE_API_DEBUG_CN : Const::BASE_API_DEBUG;
}

std::string ZolvoAppApi::PlainText(const Json& value) {
    // Strings skip dump() because it would add quotes: the username abc would be sent as "abc"
    // with the quote marks included.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    // 250 becomes "250" and true becomes "true"; an array or object becomes compact JSON. The
    // replace handler substitutes invalid UTF-8 inside nested strings, where the default handler
    // would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Platform::HttpRequest ZolvoAppApi::CreateRequest(const std::string& uri, Platform::HttpMethod method,
                                                 const Json& parameters, bool useBasicAuth) {
    // The timestamp and random string are taken once and used both in the mac and in the query.
    // Reading either a second time could send a value that differs from the signed one.
    const std::int64_t timestamp = Platform::Clock::Real().UnixSeconds();
    const std::string randomStr = Platform::Net::Crypto::RandomGuid();
    // There are two signing variants. With useBasicAuth the prefix is empty and the key comes from
    // the credentials, so no user data is needed; otherwise the prefix comes from the token and
    // the key is the record's macKey, so both must already be filled in.
    const std::string prefix = useBasicAuth ? "" : Platform::Net::RequestSignature::UserPrefix(Env::token);
    const std::string macKey =
        useBasicAuth ? Platform::Net::RequestSignature::BasicAuthMacKey(BasicAuthUser(), BasicAuthPassword())
                     : Env::macKey;

    Platform::HttpRequest request;
    request.method = method;
    // Base and uri are joined with one slash whichever side supplies it: a base ending in "/v1"
    // and the uri "/a/b" give "/v1/a/b". The deployment value may therefore omit its final slash.
    std::string base = CreateBaseUrl();
    if (base.empty() || base.back() != '/') base.push_back('/');
    request.url = base + (uri.starts_with('/') ? uri.substr(1) : uri);
    request.query = {
        {"token", Env::token},
        {"timestamp", std::to_string(timestamp)},
        {"random_str", randomStr},
        {"mac", Platform::Net::RequestSignature::Compute(prefix, timestamp, randomStr, macKey)},
        {"device_id", Env::deviceId},
        {"shumei_device_id", Env::shumeiDeviceId},
        {"app_channel", Env::appChannel},
        {"app_version", Env::appVersion},
        {"device_country", Env::country},
    };
    // Anything but an object, such as null, adds no parameters. Members are appended without a
    // duplicate check, so one named "token" would become a second entry beside the common one.
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) request.query.emplace_back(key, PlainText(value));
    }
    // The credentials go on every request; useBasicAuth selects only the signing variant above.
    request.basicAuthUser = BasicAuthUser();
    request.basicAuthPassword = BasicAuthPassword();
    return request;
}

void ZolvoAppApi::SendGetRequest(const std::string& uri, const Json& parameters, bool useBasicAuth,
                                 ReplyCallback done) {
    Send(uri, Platform::HttpMethod::GET, parameters, useBasicAuth, std::move(done));
}

void ZolvoAppApi::SendPostRequest(const std::string& uri, const Json& parameters, bool useBasicAuth,
                                  ReplyCallback done) {
    Send(uri, Platform::HttpMethod::POST, parameters, useBasicAuth, std::move(done));
}

void ZolvoAppApi::SendPatchRequest(const std::string& uri, const Json& parameters, bool useBasicAuth,
                                   ReplyCallback done) {
    Send(uri, Platform::HttpMethod::PATCH, parameters, useBasicAuth, std::move(done));
}

void ZolvoAppApi::SendRequest(const std::string& uri, Platform::HttpMethod method, const Json& parameters,
                              bool useBasicAuth, Platform::HttpCallback done) {
    Http().Send(CreateRequest(uri, method, parameters, useBasicAuth),
                [done = std::move(done)](const Platform::HttpReply& reply) {
                    if (done) done(reply);
                });
}

void ZolvoAppApi::LoginByDeviceId(ReplyCallback done) {
    SendPostRequest("tokens/device", Json::object(), true, std::move(done));
}

void ZolvoAppApi::UpdateUsername(const std::string& username, ReplyCallback done) {
    Json parameters = Json::object();
    parameters["username"] = username;
    // The uid must be known first: with the record's default of -1 the path would be "users/-1".
    SendPatchRequest("users/" + std::to_string(Env::uid), parameters, false, std::move(done));
}

void ZolvoAppApi::obtainCashReward(std::int64_t rewardAmount, ReplyCallback done) {
    Json parameters = Json::object();
    parameters["reward_type"] = "cash";
    parameters["reward_amount"] = rewardAmount;
    SendPostRequest("ad/receive_screen_reward", parameters, false, std::move(done));
}

void ZolvoAppApi::obtainNewbReward(ReplyCallback done) {
    SendPostRequest("sandbox_games/" + PathSegment(Env::packageId) + "/receive_special_newb_reward",
                    Json::object(), false, std::move(done));
}

void ZolvoAppApi::obtainLevelReward(std::int64_t levelId, ReplyCallback done) {
    Json parameters = Json::object();
    parameters["progress_index"] = levelId;
    // The leading slash makes no difference here, since CreateRequest removes it before joining.
    SendPostRequest("/sandbox_games/peak_trial/" + PathSegment(Env::packageId) + "/rewards", parameters,
                    false, std::move(done));
}

void ZolvoAppApi::GetCashBalance(ReplyCallback done) {
    SendGetRequest("bonus_cash/balance", Json::object(), false, std::move(done));
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
