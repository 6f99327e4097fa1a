// A table of every host call with the method and argument list it must send, run against a recording host;
// then the same calls outside the hosted mode, where only the event log may remain.
#include <gtest/gtest.h>

#include "online/ZolvoAppInteraction.h"
#include "platform/Log.h"
#include "tests/online/RecordingHost.h"

using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;

namespace {

// The run mode and the host pointer are process-wide, so each test sets the mode it needs and the
// fixture withdraws it afterwards.
class ZolvoAppInteractionTest : public ::testing::Test {
protected:
    // This runs before the host member is destroyed, so the static link never keeps a pointer to a
    // dead object.
    ~ZolvoAppInteractionTest() override { ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, nullptr); }
    Testing::RecordingHost host;
    Platform::MemoryLogSink log;
    // Declared after log, so the redirection ends before the sink it writes to is destroyed.
    Platform::ScopedLogSink scopedLog{log};
};

// The expected arguments are kept as compact JSON text, so the comparison also fixes the order of
// members and how numbers are written.
struct HostCase {
    std::function<void()> call;
    const char* method;
    const char* args;
};

// Both dispatch tests walk this one table. The lambdas capture nothing, so the static list holds
// no reference to a fixture and each call uses whichever mode is set when it runs.
const std::vector<HostCase>& HostCases() {
    // Calls with structured data send one argument that is itself JSON text, hence the escaped
    // quotes; the level calls and the vibrator send bare numbers. The fractions 0.5 and 0.25 are
    // exact in binary, so they print without float noise, and 5000000000 needs more than 32 bits.
    static const std::vector<HostCase> cases = {
        {[] { ZolvoAppInteraction::ShowRewardedVideo("tarn_prop"); }, "gameShowRewardVideoAd",
         R"(["{\"channel\":\"tarn_prop\"}"])"},
        {[] { ZolvoAppInteraction::ShowInterstitialAd("tarn_play_game"); }, "gameShowInterstitialAd",
         R"(["{\"channel\":\"tarn_play_game\"}"])"},
        {[] { ZolvoAppInteraction::ToggleBanner(1, "default"); }, "gameToggleBanner",
         R"(["{\"status\":1,\"channel\":\"default\"}"])"},
        {[] { ZolvoAppInteraction::ToggleMrec(0, "m"); }, "gameToggleMrec",
         R"(["{\"status\":0,\"channel\":\"m\"}"])"},
        {[] { ZolvoAppInteraction::GameInitCompleted(); }, "gameInitCompleted", "[]"},
        {[] { ZolvoAppInteraction::OpenAppPage(APP_PAGE_TYPE::RATE_APP); }, "gameOpenAppPage",
         R"(["rate_app"])"},
        {[] { ZolvoAppInteraction::GameLogEvent("tarn_main_page", ""); }, "gameLogEvent",
         R"(["tarn_main_page",""])"},
        {[] { ZolvoAppInteraction::GameToggleLuckyBag(1, 0.5f, 0.25f); }, "gameToggleLuckyBag",
         R"(["{\"status\":1,\"rowPercent\":0.5,\"columnPercent\":0.25}"])"},
        {[] { ZolvoAppInteraction::GameEnterLevel(3); }, "gameEnterLevel", "[3]"},
        {[] { ZolvoAppInteraction::GameExitLevel(4); }, "gameExitLevel", "[4]"},
        {[] { ZolvoAppInteraction::GameCompleteLevel(5); }, "gameCompleteLevel", "[5]"},
        {[] { ZolvoAppInteraction::GameVibrator(5000000000LL); }, "gameVibrator", "[5000000000]"},
        {[] { ZolvoAppInteraction::GameShare("c", "u", "t", "th", "p"); }, "gameShare",
         R"(["{\"content\":\"c\",\"title\":\"t\",\"thumb_url\":\"th\",\"url\":\"u\",\"package_name\":\"p\"}"])"},
    };
    return cases;
}

}  // namespace

// Each table row must cause exactly one host call.
TEST_F(ZolvoAppInteractionTest, HostedCallsSendTheirMethodAndArgumentListAndLogTheDispatch) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
    for (const HostCase& c : HostCases()) {
        // Both records are emptied for every row, so index 0 and the last log entry belong to the
        // call just made.
        host.calls.clear();
        log.entries.clear();
        c.call();
        // Fatal, because the checks below index the first call.
        ASSERT_EQ(host.calls.size(), 1u) << c.method;
        EXPECT_EQ(host.calls[0].method, c.method);
        EXPECT_EQ(host.calls[0].args.dump(), c.args) << c.method;
        // Only the last entry is compared, which leaves room for a line logged before the
        // dispatch, such as the one GameLogEvent writes itself.
        EXPECT_EQ(log.entries.back(), std::string("CallNative_") + c.method);
    }
}

// The host is still passed in both modes, so an empty record proves that the mode drops the calls
// and not a missing pointer.
TEST_F(ZolvoAppInteractionTest, OutsideTheHostCallsAreDroppedButEventsStillLog) {
    for (ZolvoRunMode mode : {ZolvoRunMode::DESKTOP_DEVELOPMENT, ZolvoRunMode::UNHOSTED}) {
        ZolvoAppInteraction::SetRunMode(mode, &host);
        log.entries.clear();
        for (const HostCase& c : HostCases()) c.call();
        bool answered = false;
        // A configuration query is dropped as well: it neither reaches the host nor calls back
        // with a default.
        ZolvoAppInteraction::GetRemoteConfig("remote_interstitial_ad_interval",
                                             [&](int) { answered = true; });
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.queries.empty());
        EXPECT_FALSE(answered);
        // The whole table leaves a single line, from its GameLogEvent row. The text after the last
        // colon is empty because that row passes an empty parameter.
        EXPECT_EQ(log.entries, std::vector<std::string>{"GameLogEvent:tarn_main_page:"});
    }
}

// An absent value and an unusable one differ: absent calls back with 0, while text that is no
// 16-bit number does not call back at all.
TEST_F(ZolvoAppInteractionTest, RemoteConfigurationAnswersBecomeSixteenBitNumbersOrNothing) {
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
    struct Case {
        std::optional<std::string> text;
        std::optional<int> result;
    };
    // The limits are tried on both sides: -32768 and 32767 pass, -32769 and 40000 do not. One
    // leading plus is accepted, but the number must fill the whole text, so blanks, trailing
    // letters and fractions are refused.
    const Case cases[] = {
        {"45", 45},    {std::nullopt, 0}, {"-32768", -32768}, {"32767", 32767}, {"+7", 7},
        {"abc", {}},   {"40000", {}},     {"-32769", {}},     {"", {}},         {"4 5", {}},
        {"12abc", {}}, {"1.5", {}},       {"+-3", {}},        {" 45", {}},
    };
    for (const Case& c : cases) {
        // Fresh for every row, so an empty result means the callback did not run in this pass.
        std::optional<int> got;
        ZolvoAppInteraction::GetRemoteConfig("k", [&](int value) { got = value; });
        // The recording host removes the query and runs its callback before returning, so the
        // result is ready on the next line and no open query for "k" is left over.
        ASSERT_TRUE(host.Answer("k", c.text));
        EXPECT_EQ(got, c.result) << c.text.value_or("<absent>");
    }
}
