// The host-link object with a recording host and a scripted HTTP transport: the handshake of each run mode,
// the device login's success and failure, and that no secret of the user reaches the log.
#include <gtest/gtest.h>

#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "online/ZolvoSystem.h"
#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "tests/online/RecordingHost.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProcessState.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
using Json = nlohmann::ordered_json;

namespace {

class ZolvoSystemTest : public ::testing::Test {
protected:
    ZolvoSystemTest() {
        Testing::ResetProcessState();
        ZolvoAppApi::SetHttp(&http);
        // Records the uid as it stands at the moment of the call, so the list shows the order of
        // events: -1 before a login, the user's number after it.
        system.SetOnUserInfoUpdatedCallback([this] { uids.push_back(ZolvoAppEnvironment::uid); });
    }
    // A destructor's body runs before the members end, so http, host and system still exist during
    // this reset.
    ~ZolvoSystemTest() override { Testing::ResetProcessState(); }

    // Matches a text anywhere inside one entry; a text spread over two entries is not found.
    bool Logged(const std::string& text) const {
        for (const auto& entry : log.entries)
            if (entry.find(text) != std::string::npos) return true;
        return false;
    }
    bool AnyLogHolds(const std::string& secret) const { return Logged(secret); }

    Platform::FakeHttp http;
    Testing::RecordingHost host;
    // Declared after host, whose address it is given.
    ZolvoSystem system{&host};
    std::vector<std::int64_t> uids;  // uid at each user-info notification
    // Declared before scopedLog, so that the sink outlives its installation: members are destroyed
    // in reverse order.
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scopedLog{log};
};

}  // namespace

TEST_F(ZolvoSystemTest, RegistersItselfAsTheInstance) {
    // Construction alone sets the pointer, as initialize has not run. The fixture's reset comes
    // after system is built, so the pointer has to survive that too.
    EXPECT_EQ(ZolvoSystem::instance, &system);
}

TEST_F(ZolvoSystemTest, DesktopHandshakeNotifiesTwiceAroundTheDeviceLogin) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    // Has to come before initialize, which sends the login with this id at once.
    system.SetDesktopDeviceId("11111111-2222-4333-8444-555555555555");
    system.initialize(Json::parse(R"({"isOversea": false})"));
    // The first notification comes from within initialize, before any reply, so the uid is still
    // the default.
    EXPECT_EQ(uids, std::vector<std::int64_t>{-1});
    EXPECT_EQ(ZolvoAppEnvironment::country, "cn");
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].request.url, "http://127.0.0.1:8787/tokens/device");
    EXPECT_EQ(http.Param(0, "device_id"), "11111111-2222-4333-8444-555555555555");

    http.Answer(0, R"({"id":7,"uid":100007,"username":"Ann","token":"secret-token","mac_key":"secret-key"})");
    http.Poll();
    EXPECT_EQ(uids, (std::vector<std::int64_t>{-1, 100007}));
    EXPECT_EQ(ZolvoAppEnvironment::id, 7);
    EXPECT_EQ(ZolvoAppEnvironment::username, "Ann");
    EXPECT_EQ(ZolvoAppEnvironment::token, "secret-token");
    EXPECT_EQ(ZolvoAppEnvironment::macKey, "secret-key");
    // The logged text is the reply without token and mac_key, its other members in the order they
    // came; a change of order would break this match too.
    EXPECT_TRUE(Logged(R"(userinfo: {"id":7,"uid":100007,"username":"Ann"})"));
    EXPECT_FALSE(AnyLogHolds("secret-token"));
    EXPECT_FALSE(AnyLogHolds("secret-key"));
    EXPECT_TRUE(host.calls.empty()) << "host calls are dropped on the desktop";
}

TEST_F(ZolvoSystemTest, DesktopHandshakePlaysInTheDeploymentsEnvironment) {
    // The page built for players: its made-up user is in production, so no debug tools, and the
    // login carries the production pair to the production address.
    Platform::DeploymentSettings settings;
    std::string error;
    ASSERT_TRUE(settings.Set("DESKTOP_ENVIRONMENT", "production", error));
    ASSERT_TRUE(settings.Set("BASE_API_PRODUCTION_CN", "https://api.example.test/", error));
    // Applied before initialize, which takes both the made-up user's environment and the login
    // address from these settings.
    ZolvoAppConstant::ApplySettings(settings);
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    system.initialize(Json::parse(R"({"isOversea": false})"));
    EXPECT_EQ(ZolvoAppEnvironment::environment, "production");
    ASSERT_EQ(http.sent.size(), 1u);
    // isOversea false leads to the _CN address. BASE_API_PRODUCTION was left at its default, so
    // the URL shows which of the two was used, with "tokens/device" joined after its slash.
    EXPECT_EQ(http.sent[0].request.url, "https://api.example.test/tokens/device");
    EXPECT_EQ(http.sent[0].request.basicAuthUser, ZolvoAppConstant::BASIC_AUTH_USERNAME_PRODUCTION);
}

TEST_F(ZolvoSystemTest, FailedDeviceLoginEndsAfterTheFirstNotificationAndChangesNothing) {
    // The fourth reply is complete except that uid is a string, and the fifth lacks only mac_key:
    // one such flaw refuses the whole reply. The last is valid JSON but no object.
    const char* replies[] = {
        "",
        "<html>bad gateway</html>",
        R"({"error":"basic authentication failed"})",
        R"({"id":7,"uid":"100007","username":"Ann","token":"t","mac_key":"k"})",
        R"({"id":7,"uid":100007,"username":"Ann","token":"t"})",
        R"([1,2,3])",
    };
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        // Emptied in each round, because every initialize sends its own first notification.
        uids.clear();
        system.initialize(Json::object());
        http.AnswerLast(replies[i]);
        http.Poll();
        EXPECT_EQ(uids, std::vector<std::int64_t>{-1}) << replies[i];
        // The fourth and fifth replies carry a token and the id 7, so this check and the next fail
        // if members are stored before the whole reply has been judged.
        EXPECT_EQ(ZolvoAppEnvironment::token, "") << replies[i];
        EXPECT_EQ(ZolvoAppEnvironment::id, -1) << replies[i];
        EXPECT_TRUE(Logged("loginInByDeviceId failed")) << replies[i];
    }
}

TEST_F(ZolvoSystemTest, FailedDeviceLoginIsTriedAgainWithBackoffOnTheGameClock) {
    // This clock moves only when told to, so the waits can be compared to the millisecond.
    Platform::ManualClock clock(Platform::DateTime::FromUnixSeconds(1'772'900'000).UnixMilliseconds());
    Platform::ScopedClock pinned(clock);
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    system.initialize(Json::object());
    ASSERT_EQ(http.sent.size(), 1u);
    // A transport failure, a refusal and a reply that is no login all wait their turn alike.
    const struct {
        // The wait that follows this failure. It doubles from 2 up to 256; the next doubling would
        // be 512 and is held at 300, where it stays.
        std::int64_t waitSeconds;
        const char* reply;
        int status;
    } attempts[] = {{2, "", 0},
                    {4, R"({"error":"timestamp outside the allowed window"})", 401},
                    {8, "<html>bad gateway</html>", 502},
                    {16, "", 0},
                    {32, "", 0},
                    {64, "", 0},
                    {128, "", 0},
                    {256, "", 0},
                    {300, "", 0},
                    {300, "", 0}};
    for (const auto& attempt : attempts) {
        const std::size_t before = http.sent.size();
        http.AnswerLast(attempt.reply, attempt.status);
        http.Poll();
        ASSERT_TRUE(system.NextLoginAttempt()) << attempt.waitSeconds;
        // The next attempt is a point in time in milliseconds: after the first failure it lies 2 *
        // 1000 ahead of the clock.
        EXPECT_EQ(*system.NextLoginAttempt() - clock.UnixMilliseconds(), attempt.waitSeconds * 1000);
        // Stops one second short of the turn, so the Poll below must send nothing; the last second
        // then makes the login due.
        clock.AdvanceSeconds(attempt.waitSeconds - 1);
        system.Poll();
        EXPECT_EQ(http.sent.size(), before) << "too early after " << attempt.waitSeconds << " s";
        clock.AdvanceSeconds(1);
        system.Poll();
        // The second Poll at the same instant finds the login on its way and must not send
        // another.
        system.Poll();
        EXPECT_EQ(http.sent.size(), before + 1) << "one login after " << attempt.waitSeconds << " s";
        EXPECT_EQ(http.sent.back().request.url, "http://127.0.0.1:8787/tokens/device");
    }
    EXPECT_TRUE(Logged("loginInByDeviceId: trying again in 300 s"));

    // A screen that needs the backend does not wait for the turn; one on its way is not doubled.
    system.RetryLoginNow();
    // One login from initialize and ten from the loop, the last of them not yet answered.
    EXPECT_EQ(http.sent.size(), 11u) << "the last one is still on its way";
    http.AnswerLast("", 0);
    http.Poll();
    system.RetryLoginNow();
    // The wait after this failure has not passed, yet the call sends at once.
    EXPECT_EQ(http.sent.size(), 12u);

    // A clock set back a day does not put the next try a day off.
    http.AnswerLast("", 0);
    http.Poll();
    // If the failure was at T, the next try was set for T + 300 s. The clock now reads T - 86400
    // s, and the Poll there sends nothing. After 300 s more a login goes out, although T + 300 s
    // is still 86400 s away.
    clock.AdvanceSeconds(-86400);
    system.Poll();
    EXPECT_EQ(http.sent.size(), 12u);
    clock.AdvanceSeconds(300);
    system.Poll();
    EXPECT_EQ(http.sent.size(), 13u);

    // Success ends the tries.
    EXPECT_FALSE(system.LoggedIn());
    http.AnswerLast(R"({"id":7,"uid":100007,"username":"Ann","token":"t","mac_key":"k"})");
    http.Poll();
    EXPECT_TRUE(system.LoggedIn());
    // The failed tries in between notified nobody: one entry is from initialize and one from the
    // success.
    EXPECT_EQ(uids, (std::vector<std::int64_t>{-1, 100007}));
    EXPECT_FALSE(system.NextLoginAttempt());
    clock.AdvanceSeconds(3600);
    system.Poll();
    // Once logged in, even the explicit request sends nothing, so the count stays at 13.
    system.RetryLoginNow();
    EXPECT_EQ(http.sent.size(), 13u);
}

TEST_F(ZolvoSystemTest, ATokenTheBackendNoLongerKnowsIsReplacedByANewLogin) {
    Platform::ManualClock clock(Platform::DateTime::FromUnixSeconds(1'772'900'000).UnixMilliseconds());
    Platform::ScopedClock pinned(clock);
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    const char* login = R"({"id":7,"uid":100007,"username":"Ann","token":"t","mac_key":"k"})";
    system.initialize(Json::object());
    http.AnswerLast(login);
    http.Poll();
    ASSERT_TRUE(system.LoggedIn());
    // A board fetch and a score upload, each refused as unauthorised.
    const std::vector<std::function<void()>> refusedRequests = {
        [] { Main::RankManager::UpdateScoreTotalRank(); },
        [] { Main::RankManager::UpdateMyRankScore(); },
    };
    for (std::size_t i = 0; i < refusedRequests.size(); ++i) {
        SCOPED_TRACE(i);
        refusedRequests[i]();
        http.AnswerLast(R"({"error":"unknown token"})", 401);
        http.Poll();
        // A refusal this soon after a login is ignored. Without that limit, a backend that refuses
        // fresh tokens too would cause one login after another.
        EXPECT_TRUE(system.LoggedIn()) << "not again within a minute of the login";
        clock.AdvanceSeconds(ZolvoSystem::LOGIN_AGAIN_AFTER_SECONDS);
        // The earlier refusal is not remembered: it takes a new one, after the limit has passed,
        // to end the login.
        refusedRequests[i]();
        http.AnswerLast(R"({"error":"unknown token"})", 401);
        http.Poll();
        EXPECT_FALSE(system.LoggedIn());
        // The new login is scheduled, not sent on the spot; it goes out with the Poll after the
        // first retry wait.
        ASSERT_TRUE(system.NextLoginAttempt());
        clock.AdvanceSeconds(ZolvoSystem::LOGIN_RETRY_FIRST_SECONDS);
        system.Poll();
        EXPECT_EQ(http.sent.back().request.url, "http://127.0.0.1:8787/tokens/device");
        http.AnswerLast(login);
        http.Poll();
        EXPECT_TRUE(system.LoggedIn());
    }
    // One entry from initialize, one from the first login and one from each of the two rounds.
    // Logging in again does not repeat the -1 notification.
    EXPECT_EQ(uids, (std::vector<std::int64_t>{-1, 100007, 100007, 100007}));
    EXPECT_TRUE(Logged("loginInByDeviceId: the backend refused the token; logging in again"));
}

TEST_F(ZolvoSystemTest, OnlyTheDesktopLogsInAgain) {
    for (ZolvoRunMode mode : {ZolvoRunMode::HOSTED, ZolvoRunMode::UNHOSTED}) {
        ZolvoAppInteraction::SetRunMode(mode, &host);
        system.initialize(Json::object());
        // Neither a direct request for a login nor the Poll after it sends anything in these two
        // modes.
        system.RetryLoginNow();
        system.LoginAgain();
        system.Poll();
    }
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(ZolvoSystemTest, HostedAndUnhostedHandshakesOnlyReportInitCompleted) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
    system.initialize(Json::object());
    EXPECT_EQ(host.ArgsOf("gameInitCompleted"), std::vector<std::string>{"[]"});
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, &host);
    system.initialize(Json::object());
    // Still the one call from the hosted round: unhosted, the host object is given but nothing is
    // passed to it.
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(http.sent.empty());
    // In these modes initialize does not announce a user.
    EXPECT_TRUE(uids.empty());
}

TEST_F(ZolvoSystemTest, RewardedVideoPerRunMode) {
    std::vector<std::string> answers;
    // Makes a callback that puts its own name before the answer, so that the list tells which
    // request was answered.
    const auto requester = [&](const char* name) {
        return [&answers, name](int isSuccess, const std::string& channel) {
            answers.push_back(std::string(name) + ":" + std::to_string(isSuccess) + ":" + channel);
        };
    };
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    system.GameShowRewardVideoAd("tarn_prop", requester("desk"));
    EXPECT_EQ(answers, std::vector<std::string>{"desk:1:tarn_prop"}) << "answered before returning";

    answers.clear();
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, &host);
    system.GameShowRewardVideoAd("tarn_prop", requester("lost"));
    system.Poll();
    // Unhosted, the request is dropped and its callback is never called, not even with a failure.
    EXPECT_TRUE(answers.empty());

    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
    // There is one slot for the callback, so the second request replaces the first.
    system.GameShowRewardVideoAd("tarn_resurgence", requester("first"));
    system.GameShowRewardVideoAd("tarn_prop", requester("second"));
    EXPECT_EQ(host.ArgsOf("gameShowRewardVideoAd").size(), 2u);
    host.callbacks.push_back({"NativeShowRewardVideoAd", R"({"isSuccess":1,"channel":"tarn_resurgence"})"});
    host.callbacks.push_back({"NativeShowRewardVideoAd", "not json"});
    EXPECT_TRUE(answers.empty()) << "host callbacks wait for Poll";
    system.Poll();
    // Both answers reach the second requester, the first of them even with the other request's
    // channel. Text that is not JSON counts as a failure, 0 with an empty channel, and the
    // callback stays in its slot after an answer.
    EXPECT_EQ(answers, (std::vector<std::string>{"second:1:tarn_resurgence", "second:0:"}));
}

TEST_F(ZolvoSystemTest, UserInfoCallbackRedactsItsLogAndStopsWithoutEnvironment) {
    system.NativeSetUserInfo(
        R"({"uid":5,"environment":{"token":"secret-token","mac":"secret-mac","env":"staging"}})");
    EXPECT_EQ(uids, std::vector<std::int64_t>{5});
    EXPECT_EQ(ZolvoAppEnvironment::token, "secret-token");
    // token and mac are removed from the nested object, and what is left keeps its order.
    EXPECT_TRUE(Logged(R"(NativeSetUserInfo{"uid":5,"environment":{"env":"staging"}})"));
    EXPECT_FALSE(AnyLogHolds("secret-"));

    system.NativeSetUserInfo(R"({"uid":6})");
    system.NativeSetUserInfo("{broken");
    // Neither the info without an environment nor the broken text notifies, and the uid 6 is not
    // taken.
    EXPECT_EQ(uids, std::vector<std::int64_t>{5});
    EXPECT_EQ(ZolvoAppEnvironment::uid, 5);

    int windows = 0;
    system.NativeShowRewardWindow(R"({"rewardCashAmount":3,"rewardCashFormat":"$0.03"})");  // empty slot
    system.SetNativeShowRewardWindowCallback([&](int amount, const std::string& format) {
        EXPECT_EQ(amount, 3);
        EXPECT_EQ(format, "$0.03");
        ++windows;
    });
    system.NativeShowRewardWindow(R"({"rewardCashAmount":3,"rewardCashFormat":"$0.03"})");
    // The call made while the slot was empty is lost, not kept for the callback set later.
    EXPECT_EQ(windows, 1);
}

TEST_F(ZolvoSystemTest, DesktopDeviceIdIsMadeOnceAndKept) {
    Platform::MemoryPreferenceStore store;
    const std::string first = ZolvoSystem::KeepDesktopDeviceId(store);
    EXPECT_TRUE(Platform::Guid::IsWellFormed(first));
    EXPECT_EQ(store.saved.at(ZolvoSystem::DEVICE_ID_KEY), first);
    EXPECT_EQ(ZolvoSystem::KeepDesktopDeviceId(store), first);
    // The second call found the id in the store, so nothing was saved again.
    EXPECT_EQ(store.saveCount, 1);

    // A stored value that is no GUID is replaced instead of being used as the device id.
    store.values[ZolvoSystem::DEVICE_ID_KEY] = "garbage";
    const std::string remade = ZolvoSystem::KeepDesktopDeviceId(store);
    EXPECT_TRUE(Platform::Guid::IsWellFormed(remade));
    EXPECT_NE(remade, first);
}
