// The host answers and cooldowns driven on game time, frame by frame at 1/60 s, with a recording host in the
// hosted mode; outside it nothing may be asked and the defaults stay.
#include <gtest/gtest.h>

#include "engine/TimerService.h"
#include "online/CtrManager.h"
#include "online/ZolvoAppConstant.h"
#include "online/ZolvoAppInteraction.h"
#include "tests/online/RecordingHost.h"
#include "tests/support/ProcessState.h"

using Main::CtrManager;
using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;

namespace {

class CtrManagerTest : public ::testing::Test {
protected:
    // The reset comes first so that it cannot undo the run mode and the timers set after it. Both
    // members are already built when this body runs, so their addresses can be handed out.
    CtrManagerTest() {
        Testing::ResetProcessState();
        ZolvoAppInteraction::SetRunMode(ZolvoRunMode::HOSTED, &host);
        CtrManager::UseTimers(&timers);
    }
    // The body runs before the members are destroyed, so the reset happens while host and timers
    // still exist.
    ~CtrManagerTest() override { Testing::ResetProcessState(); }

    /// Game time moves in frames of 1/60 s up to the given second.
    void AdvanceTo(double seconds) {
        while (timers.now() + 1e-9 < seconds) timers.Update(1.0 / 60.0);
    }
    // Counts what reached the host, not what was asked of CtrManager, so a show refused by the
    // cooldown does not raise it.
    std::size_t Shown() const { return host.ArgsOf("gameShowInterstitialAd").size(); }

    Testing::RecordingHost host;
    Platform::TimerService timers;
};

}  // namespace

TEST_F(CtrManagerTest, CooldownOfThirtySecondsOnGameTime) {
    CtrManager::Initialize();
    // The interval must be in before the first show: without a positive one no cooldown would
    // start and the checks below would fail.
    ASSERT_TRUE(host.Answer("remote_interstitial_ad_interval", "30"));
    EXPECT_EQ(CtrManager::interstitialAdInterval.load(), 30);
    CtrManager::ShowInterstitialAd("tarn_play_game");
    EXPECT_EQ(host.ArgsOf("gameShowInterstitialAd"),
              std::vector<std::string>{R"(["{\"channel\":\"tarn_play_game\"}"])"});
    // AdvanceTo takes an absolute second, not a span: 10 s lies inside the 30 s cooldown begun at
    // 0.
    AdvanceTo(10);
    CtrManager::ShowInterstitialAd("tarn_game_end_home");
    EXPECT_EQ(Shown(), 1u);
    EXPECT_FALSE(CtrManager::canShowInterstitialAd);
    // One second past the end of the cooldown, so the rounding of summed frames does not decide
    // the outcome.
    AdvanceTo(31);
    CtrManager::ShowInterstitialAd("tarn_game_end_restart");
    EXPECT_EQ(Shown(), 2u);
    EXPECT_FALSE(CtrManager::canShowInterstitialAd) << "a new cooldown started";
}

TEST_F(CtrManagerTest, NoPositiveIntervalMeansNoCooldown) {
    for (const char* interval : {"0", "-5"}) {
        CtrManager::Reset();
        host.calls.clear();
        CtrManager::Initialize();
        ASSERT_TRUE(host.Answer("remote_interstitial_ad_interval", interval));
        // No time passes between the three shows, so a cooldown would let only the first through
        // and the count would be 1.
        for (int i = 0; i < 3; ++i) CtrManager::ShowInterstitialAd("tarn_setting_home");
        EXPECT_EQ(Shown(), 3u) << interval;
    }
    // Before any answer: no cooldown either.
    CtrManager::Reset();
    host.calls.clear();
    CtrManager::ShowInterstitialAd("tarn_setting_restart");
    CtrManager::ShowInterstitialAd("tarn_setting_restart");
    EXPECT_EQ(Shown(), 2u);
}

TEST_F(CtrManagerTest, BannerAnswerIsStoredAndToggledOnce) {
    CtrManager::Initialize();
    EXPECT_EQ(host.queries.size(), 2u);
    ASSERT_TRUE(host.Answer(ZolvoAppConstant::BANNER_SWITCH_KEY, "1"));
    EXPECT_EQ(CtrManager::showBanner.load(), 1);
    EXPECT_EQ(host.ArgsOf("gameToggleBanner"),
              std::vector<std::string>{R"(["{\"status\":1,\"channel\":\"default\"}"])"});
    // rfind from position 0 can match only at index 0, which makes this a test of the prefix.
    EXPECT_EQ(ZolvoAppConstant::BANNER_SWITCH_KEY.rfind("remote_", 0), 0u);
}

TEST_F(CtrManagerTest, OutsideTheHostNothingIsAskedAndDefaultsStay) {
    // Replaces the hosted mode set by the fixture but keeps the recording host attached, so a call
    // that slipped through would be seen.
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::DESKTOP_DEVELOPMENT, &host);
    CtrManager::Initialize();
    CtrManager::ShowInterstitialAd("tarn_play_game");
    EXPECT_TRUE(host.queries.empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(CtrManager::showBanner.load(), 0);
    EXPECT_TRUE(CtrManager::canShowInterstitialAd);
}
