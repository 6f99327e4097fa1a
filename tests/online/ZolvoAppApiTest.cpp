// The backend calls as the requests they become, on a fake transport and a manual clock: which pair signs
// them, the order of their parameters, and that two requests in one second still differ.
#include <gtest/gtest.h>

#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "platform/Clock.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ProcessState.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Platform::HttpMethod;
using Platform::Net::RequestSignature;
using Json = nlohmann::ordered_json;

namespace {

// Checks how ZolvoAppApi turns calls into requests by reading the URL, method, credentials and
// query that reach a fake transport, or that CreateRequest returns directly. These nine names lead
// the query in this order and a call's own parameters follow them, so tests can address the
// timestamp, random_str and mac by position. Addresses, user values and the transport are
// process-wide: tests overwrite them freely, and the fixture resets them before and after each
// test.
const std::vector<std::string> COMMON = {"token",       "timestamp",   "random_str",
                                         "mac",         "device_id",   "shumei_device_id",
                                         "app_channel", "app_version", "device_country"};

// Returns the parameter names in sending order, so comparing the result with a list checks the
// order as well as the presence of each name.
std::vector<std::string> Keys(const Platform::HttpRequest& request) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.query) keys.push_back(key);
    return keys;
}

class ZolvoAppApiTest : public ::testing::Test {
protected:
    // The clock counts milliseconds while the requests carry seconds, so this start shows up as
    // timestamp 1700000000. The reset comes before SetHttp, so that it cannot undo the transport
    // just set.
    ZolvoAppApiTest() : clock(1'700'000'000'000), scoped(clock) {
        Testing::ResetProcessState();
        ZolvoAppApi::SetHttp(&http);
    }
    ~ZolvoAppApiTest() override { Testing::ResetProcessState(); }

    Platform::FakeHttp http;
    // Must stay declared above scoped: members are built in declaration order, and scoped is
    // constructed from clock.
    Platform::ManualClock clock;
    Platform::ScopedClock scoped;
};

}  // namespace

TEST_F(ZolvoAppApiTest, LoginIsBasicAuthSignedWithAnEmptyTokenFirst) {
    // A start value other than a real body shows whether the callback ran at all.
    std::string received = "unset";
    ZolvoAppApi::LoginByDeviceId([&](const std::string& body) { received = body; });
    ASSERT_EQ(http.sent.size(), 1u);
    const auto& request = http.sent[0].request;
    EXPECT_EQ(request.method, HttpMethod::POST);
    EXPECT_EQ(request.url, "http://127.0.0.1:8787/tokens/device");
    EXPECT_EQ(Keys(request), COMMON);
    // No user token exists before login, yet the parameter is still sent, empty and in first
    // place.
    EXPECT_EQ(http.Param(0, "token"), "");
    EXPECT_EQ(http.Param(0, "timestamp"), "1700000000");
    EXPECT_EQ(http.Param(0, "device_id"), ZolvoAppEnvironment::deviceId);
    EXPECT_EQ(http.Param(0, "device_country"), "cn");
    EXPECT_EQ(request.basicAuthUser, ZolvoAppConstant::BASIC_AUTH_USERNAME_DEBUG);
    // Signed text starts directly with "timestamp=" and uses SHA-1(user + password) as the key.
    const std::string key = RequestSignature::BasicAuthMacKey(ZolvoAppConstant::BASIC_AUTH_USERNAME_DEBUG,
                                                              ZolvoAppConstant::BASIC_AUTH_PASSWORD_DEBUG);
    // The text is rebuilt with the random_str that was actually sent, since that value differs
    // from request to request. The empty first argument is the token part, which adds nothing in
    // front of "timestamp=".
    const std::string text = RequestSignature::SignedText("", 1700000000, http.Param(0, "random_str"), key);
    EXPECT_EQ(text.rfind("timestamp=", 0), 0u);
    EXPECT_EQ(http.Param(0, "mac"), Platform::Net::Crypto::Sha1Hex(text));

    http.Answer(0, R"({"uid":1})");
    http.Poll();
    EXPECT_EQ(received, R"({"uid":1})");
}

TEST_F(ZolvoAppApiTest, EnvironmentAndRegionChooseTheBaseAndThePair) {
    // Six different addresses make a mix-up of environment or region visible in the URL.
    ZolvoAppConstant::BASE_API_DEBUG = "http://debug.test/";
    ZolvoAppConstant::BASE_API_DEBUG_CN = "http://debug-cn.test/";
    ZolvoAppConstant::BASE_API_STAGING = "http://staging.test/";
    ZolvoAppConstant::BASE_API_STAGING_CN = "http://staging-cn.test/";
    ZolvoAppConstant::BASE_API_PRODUCTION = "http://production.test/";
    ZolvoAppConstant::BASE_API_PRODUCTION_CN = "http://production-cn.test/";
    struct Case {
        const char* environment;
        const char* country;
        const char* base;
        bool debugPair;
    };
    // Country "cn" selects the _CN address, while "us" and "in" both get the plain one. Only the
    // exact name "debug" selects the debug pair, so staging signs with the production pair.
    const Case cases[] = {
        {"debug", "us", "http://debug.test/", true},
        {"debug", "cn", "http://debug-cn.test/", true},
        {"staging", "us", "http://staging.test/", false},
        {"staging", "in", "http://staging.test/", false},
        {"production", "cn", "http://production-cn.test/", false},
        {"qa", "cn", "http://debug-cn.test/", false},  // unknown names use debug addresses, production pair
    };
    for (const Case& c : cases) {
        ZolvoAppEnvironment::environment = c.environment;
        ZolvoAppEnvironment::country = c.country;
        EXPECT_EQ(ZolvoAppApi::CreateBaseUrl(), c.base) << c.environment << "/" << c.country;
        const auto request = ZolvoAppApi::CreateRequest("scores", HttpMethod::POST, Json::object(), false);
        // The path is appended as it is, so a base address has to end with a slash.
        EXPECT_EQ(request.url, std::string(c.base) + "scores");
        EXPECT_EQ(request.basicAuthUser, c.debugPair ? ZolvoAppConstant::BASIC_AUTH_USERNAME_DEBUG
                                                     : ZolvoAppConstant::BASIC_AUTH_USERNAME_PRODUCTION)
            << c.environment;
        EXPECT_EQ(request.basicAuthPassword, c.debugPair ? ZolvoAppConstant::BASIC_AUTH_PASSWORD_DEBUG
                                                         : ZolvoAppConstant::BASIC_AUTH_PASSWORD_PRODUCTION);
    }
}

TEST_F(ZolvoAppApiTest, UpdateUsernameIsUserSignedPatchWithItsParameterLast) {
    // The uid becomes the last part of the path, while the token and macKey sign the request.
    ZolvoAppEnvironment::uid = 42;
    ZolvoAppEnvironment::token = "t0k";
    ZolvoAppEnvironment::macKey = "k3y";
    ZolvoAppApi::UpdateUsername("Ann & 玩家");
    const auto& request = http.sent.at(0).request;
    EXPECT_EQ(request.method, HttpMethod::PATCH);
    EXPECT_EQ(request.url, "http://127.0.0.1:8787/users/42");
    auto expected = COMMON;
    expected.push_back("username");
    EXPECT_EQ(Keys(request), expected);
    // The request holds the value unencoded, with its space, ampersand and Chinese characters
    // intact.
    EXPECT_EQ(http.Param(0, "username"), "Ann & 玩家");
    EXPECT_EQ(http.Param(0, "token"), "t0k");
    // After login the signed text begins with the user's token and the key is macKey, where the
    // login used a key derived from the basic auth pair.
    EXPECT_EQ(http.Param(0, "mac"),
              RequestSignature::Compute("token=t0k", 1700000000, http.Param(0, "random_str"), "k3y"));
}

TEST_F(ZolvoAppApiTest, RequestsInTheSameSecondDifferInRandomStrAndMac) {
    // The manual clock does not move between the two calls, so only random_str can tell them
    // apart. The mac is computed over random_str and therefore differs too.
    const auto a = ZolvoAppApi::CreateRequest("scores/rank", HttpMethod::GET, Json::object(), false);
    const auto b = ZolvoAppApi::CreateRequest("scores/rank", HttpMethod::GET, Json::object(), false);
    EXPECT_EQ(a.query[1], b.query[1]);  // same timestamp
    EXPECT_NE(a.query[2].second, b.query[2].second);
    EXPECT_NE(a.query[3].second, b.query[3].second);
}

TEST_F(ZolvoAppApiTest, ParametersFollowInMemberOrderAsPlainText) {
    // 9000000000 does not fit in 32 bits, so it shows that scores keep their full width.
    const Json parameters = Json::parse(R"({"today_sum_score": 120, "history_sum_score": 9000000000,
        "flag": true, "name": "x y", "ratio": 0.5, "none": null})");
    const auto request = ZolvoAppApi::CreateRequest("scores", HttpMethod::POST, parameters, false);
    // Nine common parameters plus the six given here.
    ASSERT_EQ(request.query.size(), 15u);
    const std::vector<std::pair<std::string, std::string>> own(request.query.begin() + 9,
                                                               request.query.end());
    // Strings appear without JSON quotes, and null keeps its name with an empty value instead of
    // being dropped.
    EXPECT_EQ(own, (std::vector<std::pair<std::string, std::string>>{{"today_sum_score", "120"},
                                                                     {"history_sum_score", "9000000000"},
                                                                     {"flag", "true"},
                                                                     {"name", "x y"},
                                                                     {"ratio", "0.5"},
                                                                     {"none", ""}}));
}

TEST_F(ZolvoAppApiTest, RewardPathsStayInsideTheBaseAndEncodeThePackage) {
    ZolvoAppConstant::BASE_API_DEBUG_CN = "http://api.test/v1/";
    // The slashes in the package must come out as %2F. The package then stays a single path
    // segment, and its ".." cannot lead to another path under the server.
    ZolvoAppEnvironment::packageId = "com.example/../admin";
    ZolvoAppApi::obtainLevelReward(3);
    ZolvoAppApi::obtainNewbReward();
    ZolvoAppApi::obtainCashReward(5);
    ZolvoAppApi::GetCashBalance();
    // The four calls are recorded in the order they were made, so indexes 0 to 3 match them one by
    // one.
    EXPECT_EQ(http.sent[0].request.url,
              "http://api.test/v1/sandbox_games/peak_trial/com.example%2F..%2Fadmin/rewards");
    EXPECT_EQ(http.Param(0, "progress_index"), "3");
    EXPECT_EQ(http.sent[1].request.url,
              "http://api.test/v1/sandbox_games/com.example%2F..%2Fadmin/receive_special_newb_reward");
    EXPECT_EQ(http.sent[2].request.url, "http://api.test/v1/ad/receive_screen_reward");
    EXPECT_EQ(http.Param(2, "reward_type"), "cash");
    EXPECT_EQ(http.Param(2, "reward_amount"), "5");
    EXPECT_EQ(http.sent[3].request.method, HttpMethod::GET);
}

TEST_F(ZolvoAppApiTest, TransportFailureReachesTheCallerAsTheEmptyBody) {
    // Starting from "unset" tells a callback that received an empty body apart from one that never
    // ran.
    std::string received = "unset";
    ZolvoAppApi::SendGetRequest("scores/rank", Json::object(), false,
                                [&](const std::string& b) { received = b; });
    // Status 0 with no body plays the failed transport. The caller gets no separate error, only
    // the empty string.
    http.Answer(0, "", 0);
    http.Poll();
    EXPECT_EQ(received, "");
}
