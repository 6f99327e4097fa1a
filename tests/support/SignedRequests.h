// Requests to a running local backend signed as the game signs them, for the server suites that
// talk to it over real HTTP: a device login, then user-signed requests with that session. A
// prepared request can be sent again unchanged, which is how a test replays one.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/net/Crypto.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/RequestSignature.h"

namespace Testing {

/// The Basic pair every test server is started with.
inline constexpr const char* BASIC_USER = "cubrik_user";
inline constexpr const char* BASIC_PASSWORD = "local_dev";

struct Session final {
    std::int64_t id = 0, uid = 0;
    std::string token, macKey, deviceId;
};

struct SignedReply final {
    int status = 0;
    nlohmann::json body;
};

struct Prepared final {
    Platform::HttpMethod method = Platform::HttpMethod::GET;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
};

/// A device id as long and random-looking as a new account needs, named for the test.
inline std::string DeviceId(const std::string& name) {
    return name + "-5f0c7d1e-9a3b-4c28";
}

/// method is "GET", "POST" or "PATCH"; without a session the request is a login, signed with the
/// Basic pair. The timestamp is ahead of the clock by ahead seconds (a phone whose clock runs fast).
inline Prepared Signed(const std::string& method, const std::string& path, const Session* session,
                       const std::string& deviceId,
                       const std::vector<std::pair<std::string, std::string>>& own = {},
                       std::int64_t ahead = 0) {
    using Platform::Net::RequestSignature;
    const std::int64_t timestamp = Platform::Clock::Current().UnixSeconds() + ahead;
    const std::string randomStr = Platform::Net::Crypto::RandomGuid();
    const std::string key =
        session ? session->macKey : RequestSignature::BasicAuthMacKey(BASIC_USER, BASIC_PASSWORD);
    const std::string prefix = session ? RequestSignature::UserPrefix(session->token) : "";
    Prepared prepared;
    prepared.method = method == "GET"    ? Platform::HttpMethod::GET
                      : method == "POST" ? Platform::HttpMethod::POST
                                         : Platform::HttpMethod::PATCH;
    prepared.path = path;
    prepared.query = {{"token", session ? session->token : ""},
                      {"timestamp", std::to_string(timestamp)},
                      {"random_str", randomStr},
                      {"mac", RequestSignature::Compute(prefix, timestamp, randomStr, key)},
                      {"device_id", deviceId},
                      {"shumei_device_id", "sm"},
                      {"app_channel", "c"},
                      {"app_version", "1.2.0"},
                      {"device_country", "us"}};
    prepared.query.insert(prepared.query.end(), own.begin(), own.end());
    return prepared;
}

/// Sends to the server on the loopback port and waits for the answer (status 0 when none came).
inline SignedReply Send(int port, const Prepared& prepared) {
    Platform::HttpRequest request;
    request.method = prepared.method;
    request.url = "http://127.0.0.1:" + std::to_string(port) + prepared.path;
    request.query = prepared.query;
    request.basicAuthUser = BASIC_USER;
    request.basicAuthPassword = BASIC_PASSWORD;
    Platform::Net::CurlHttp http;
    SignedReply reply;
    bool done = false;
    http.Send(request, [&](const Platform::HttpReply& got) {
        reply.status = got.status;
        reply.body = nlohmann::json::parse(got.body, nullptr, false);
        done = true;
    });
    // The transport gives up by itself well within this; a loaded machine is slow, not silent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        http.Wait(10);
        http.Poll();
    }
    return reply;
}

/// The session of a login's answer; empty (uid 0) when it was refused.
inline Session SessionOf(const SignedReply& reply, const std::string& deviceId) {
    if (reply.status != 200) return {};
    return Session{reply.body.value("id", std::int64_t{0}), reply.body.value("uid", std::int64_t{0}),
                   reply.body.value("token", ""), reply.body.value("mac_key", ""), deviceId};
}

inline Prepared UploadOf(const Session& session, std::int64_t sum, std::int64_t ahead = 0) {
    return Signed("POST", "/scores", &session, session.deviceId,
                  {{"today_sum_score", std::to_string(sum)}, {"history_sum_score", std::to_string(sum)}},
                  ahead);
}

inline Prepared PageOf(const Session& session, const std::string& rankKey = "history_sum_score",
                       std::int64_t ahead = 0) {
    return Signed("GET", "/scores/rank", &session, session.deviceId, {{"rank_key", rankKey}, {"page", "1"}},
                  ahead);
}

}  // namespace Testing
