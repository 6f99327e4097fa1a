// The client of the maker's REST backend. Every request is built fresh from the environment
// record: the nine common query parameters in their fixed order, then the operation's own, a SHA-1
// signature in one of two variants, and HTTP Basic authentication chosen by the environment.
// Requests have no body. Replies come back as body text through the transport's Poll on the main
// thread; the status is not examined, and a failed transport gives the empty body.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Http.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

/// Receives the reply body; "" when nothing was received.
using ReplyCallback = std::function<void(const std::string& body)>;

class ZolvoAppApi final {
public:
    /// The transport every request goes through (not owned). Until one is set, a null transport
    /// answers every request with the empty body.
    static void SetHttp(Platform::Http* http);
    static Platform::Http& Http();

    /// The base address for the current environment and region, ending in "/".
    static std::string CreateBaseUrl();
    /// A signed request: uri is relative to the base address (a leading "/" is resolved against
    /// the base's path); parameters' members follow the nine common ones in member order.
    static Platform::HttpRequest CreateRequest(const std::string& uri, Platform::HttpMethod method,
                                               const nlohmann::ordered_json& parameters, bool useBasicAuth);

    static void SendGetRequest(const std::string& uri, const nlohmann::ordered_json& parameters,
                               bool useBasicAuth, ReplyCallback done);
    static void SendPostRequest(const std::string& uri, const nlohmann::ordered_json& parameters,
                                bool useBasicAuth, ReplyCallback done);
    static void SendPatchRequest(const std::string& uri, const nlohmann::ordered_json& parameters,
                                 bool useBasicAuth, ReplyCallback done);
    /// The same for any method, with the whole reply (its status too), for a caller that must
    /// tell a refusal from a backend out of reach.
    static void SendRequest(const std::string& uri, Platform::HttpMethod method,
                            const nlohmann::ordered_json& parameters, bool useBasicAuth,
                            Platform::HttpCallback done);

    /// POST "tokens/device", basic-auth signed; the reply holds id, uid, username, token, mac_key.
    static void LoginByDeviceId(ReplyCallback done);
    /// PATCH "users/{uid}" with "username".
    static void UpdateUsername(const std::string& username, ReplyCallback done = nullptr);
    static void obtainCashReward(std::int64_t rewardAmount, ReplyCallback done = nullptr);
    static void obtainNewbReward(ReplyCallback done = nullptr);
    static void obtainLevelReward(std::int64_t levelId, ReplyCallback done = nullptr);
    static void GetCashBalance(ReplyCallback done = nullptr);

    /// A parameter's plain text: strings as they are, numbers in decimal, true/false, null as "".
    static std::string PlainText(const nlohmann::ordered_json& value);
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
