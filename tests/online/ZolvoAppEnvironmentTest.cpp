// The environment record as each host answer leaves it: defaults, region spellings, members missing or of the
// wrong type, and a second answer that must not keep the first one's values.
#include <gtest/gtest.h>

#include "online/ZolvoAppEnvironment.h"
#include "platform/DeploymentSettings.h"
#include "platform/Guid.h"
#include "tests/support/ProcessState.h"

using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
using Json = nlohmann::ordered_json;

namespace {

// Feeds JSON objects to the static environment record and then reads its fields. Because the
// record lives in static members, the fixture resets the process state before and after a test, so
// that nothing one test wrote is there for the next. Between the first test, which reads the
// untouched record, and the last, which goes through ApplySettings, the tests call SetUserInfo: it
// returns true once it has read an environment object, and false when there is none.
class ZolvoAppEnvironmentTest : public ::testing::Test {
protected:
    ZolvoAppEnvironmentTest() { Testing::ResetProcessState(); }
    ~ZolvoAppEnvironmentTest() override { Testing::ResetProcessState(); }
};

}  // namespace

TEST_F(ZolvoAppEnvironmentTest, InitialRecordHasItsDefaultsAndOwnGuids) {
    EXPECT_EQ(ZolvoAppEnvironment::country, "cn");
    EXPECT_EQ(ZolvoAppEnvironment::environment, "debug");
    EXPECT_EQ(ZolvoAppEnvironment::uid, -1);
    EXPECT_EQ(ZolvoAppEnvironment::appChannel, "googleplay_lite_us_brisko");
    // The two ids are made at run time, so only their form can be checked, and that one GUID was
    // not used for both.
    EXPECT_TRUE(Platform::Guid::IsWellFormed(ZolvoAppEnvironment::deviceId));
    EXPECT_TRUE(Platform::Guid::IsWellFormed(ZolvoAppEnvironment::shumeiDeviceId));
    EXPECT_NE(ZolvoAppEnvironment::deviceId, ZolvoAppEnvironment::shumeiDeviceId);
}

TEST_F(ZolvoAppEnvironmentTest, RegionNormalisation) {
    struct Case {
        const char* environment;
        const char* country;
        const char* language;
    };
    // Abroad, "IN" is lowered to "in" and kept, while "jp" gives way to "us". With isOversea
    // false, country and language are both "cn", although the two rows name "us" and "IN".
    const Case cases[] = {
        {R"({"isOversea": true, "deviceCountry": "IN"})", "in", "en"},
        {R"({"isOversea": true, "deviceCountry": "jp"})", "us", "en"},
        {R"({"isOversea": true})", "us", "en"},  // the default "cn" abroad becomes "us"
        {R"({"isOversea": false, "deviceCountry": "us"})", "cn", "cn"},
        {R"({"isOversea": false, "deviceCountry": "IN"})", "cn", "cn"},
        {R"({})", "us", "en"},  // isOversea defaults to true
    };
    // No reset runs between the rows. The last one follows two rows with isOversea false and would
    // still read "cn" if that flag kept its earlier value.
    for (const Case& c : cases) {
        Json info = Json::object();
        info["environment"] = Json::parse(c.environment);
        ASSERT_TRUE(ZolvoAppEnvironment::SetUserInfo(info)) << c.environment;
        EXPECT_EQ(ZolvoAppEnvironment::country, c.country) << c.environment;
        EXPECT_EQ(ZolvoAppEnvironment::language, c.language) << c.environment;
    }
}

// The first info gives the fields checked later values that differ from their defaults, so the
// second half can tell a fallback from a leftover.
TEST_F(ZolvoAppEnvironmentTest, EveryCallRewritesEveryFieldFromItsMembersOrDefaults) {
    const Json first = Json::parse(R"({"fake": false, "id": 7, "uid": 42, "username": "Ann",
        "environment": {"env": "production", "token": "t1", "mac": "m1", "deviceId": "dev-1",
                        "shumeiDeviceId": "sm-1", "appVersion": "2.0.0", "appChannel": "c",
                        "packageId": "com.example", "deviceLanguage": "ZH"}})");
    ASSERT_TRUE(ZolvoAppEnvironment::SetUserInfo(first));
    EXPECT_FALSE(ZolvoAppEnvironment::isFake);
    EXPECT_EQ(ZolvoAppEnvironment::uid, 42);
    EXPECT_EQ(ZolvoAppEnvironment::id, 7);
    EXPECT_EQ(ZolvoAppEnvironment::token, "t1");
    // The host spells this member "mac"; the device login's reply spells it "mac_key". Both end up
    // in macKey.
    EXPECT_EQ(ZolvoAppEnvironment::macKey, "m1");
    EXPECT_EQ(ZolvoAppEnvironment::deviceId, "dev-1");
    EXPECT_EQ(ZolvoAppEnvironment::deviceLanguage, "zh");
    EXPECT_EQ(ZolvoAppEnvironment::environment, "production");

    // The second info lacks most members: they fall back to defaults, not to the first values.
    ASSERT_TRUE(ZolvoAppEnvironment::SetUserInfo(Json::parse(R"({"environment": {}})")));
    EXPECT_TRUE(ZolvoAppEnvironment::isFake);
    EXPECT_EQ(ZolvoAppEnvironment::uid, -1);
    EXPECT_EQ(ZolvoAppEnvironment::id, -1);
    EXPECT_EQ(ZolvoAppEnvironment::username, "");
    EXPECT_EQ(ZolvoAppEnvironment::token, "");
    EXPECT_EQ(ZolvoAppEnvironment::macKey, "");
    EXPECT_EQ(ZolvoAppEnvironment::environment, "debug");
    EXPECT_EQ(ZolvoAppEnvironment::appVersion, "1.2.0");
    EXPECT_TRUE(Platform::Guid::IsWellFormed(ZolvoAppEnvironment::deviceId));
    // A copy is needed, since the next call overwrites the static field and a comparison with the
    // field itself would prove nothing.
    const std::string madeDevice = ZolvoAppEnvironment::deviceId;
    ASSERT_TRUE(ZolvoAppEnvironment::SetUserInfo(Json::parse(R"({"environment": {}})")));
    EXPECT_NE(ZolvoAppEnvironment::deviceId, madeDevice) << "each missing deviceId gets a fresh GUID";
}

TEST_F(ZolvoAppEnvironmentTest, WrongTypesReadAsDefaults) {
    // No value is converted: "42" does not become 42, 1.5 is not cut to 1, and the text "false"
    // does not switch isOversea off.
    const Json info = Json::parse(R"({"uid": "42", "id": 1.5, "fake": "no",
        "environment": {"isOversea": "false", "token": 5, "deviceCountry": null}})");
    ASSERT_TRUE(ZolvoAppEnvironment::SetUserInfo(info));
    EXPECT_EQ(ZolvoAppEnvironment::uid, -1);
    EXPECT_EQ(ZolvoAppEnvironment::id, -1);
    EXPECT_TRUE(ZolvoAppEnvironment::isFake);
    EXPECT_TRUE(ZolvoAppEnvironment::isOversea);
    EXPECT_EQ(ZolvoAppEnvironment::token, "");
    // Follows from two defaults: the null deviceCountry reads as "cn", and isOversea, still true,
    // turns that into "us".
    EXPECT_EQ(ZolvoAppEnvironment::country, "us");
}

TEST_F(ZolvoAppEnvironmentTest, WithoutEnvironmentOnlyFakeIsRewritten) {
    // Neither value is the default (-1 and an empty token), so a reset to defaults would be
    // noticed as well as the 7 in the first text.
    ZolvoAppEnvironment::uid = 42;
    ZolvoAppEnvironment::token = "kept";
    // A missing environment and one that is a string instead of an object are treated alike.
    for (const char* text : {R"({"fake": false, "uid": 7})", R"({"fake": false, "environment": "x"})"}) {
        // Set again in each round, because the first text leaves it false and the second could
        // then pass without being read.
        ZolvoAppEnvironment::isFake = true;
        // A false result does not mean that nothing changed: isFake has been rewritten by then.
        EXPECT_FALSE(ZolvoAppEnvironment::SetUserInfo(Json::parse(text))) << text;
        EXPECT_FALSE(ZolvoAppEnvironment::isFake) << text;
        EXPECT_EQ(ZolvoAppEnvironment::uid, 42) << text;
        EXPECT_EQ(ZolvoAppEnvironment::token, "kept") << text;
    }
}

TEST_F(ZolvoAppEnvironmentTest, PackageIdFollowsTheDeployedDefaultUnlessTheHostSetOne) {
    struct Case {
        const char* before;  // nullptr: still the built-in default
        const char* after;
    };
    const Case cases[] = {{nullptr, "com.example.game"}, {"com.host.own", "com.host.own"}};
    for (const Case& c : cases) {
        // ApplySettings changes packageId and the constant, so the second row needs a fresh record
        // to start from.
        Testing::ResetProcessState();
        if (c.before) ZolvoAppEnvironment::packageId = c.before;
        Platform::DeploymentSettings settings;
        std::string error;
        ASSERT_TRUE(settings.Set("PACKAGE_ID_BRISKO", "com.example.game", error)) << error;
        ZolvoAppEnvironment::ApplySettings(settings);
        EXPECT_EQ(ZolvoAppEnvironment::packageId, c.after) << (c.before ? c.before : "default");
        // The constant takes the deployed value in both rows, even where packageId keeps the
        // host's own.
        EXPECT_EQ(ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppConstant::PACKAGE_ID_BRISKO,
                  "com.example.game");
    }
}
