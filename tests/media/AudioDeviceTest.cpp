// Both audio devices keep the channel model the game relies on: per-channel clip, volume and
// loop flag; play restarts; volume 0 keeps a channel playing. The SDL2_mixer device runs on
// the dummy driver here, and falls back to it with one log line when the asked-for driver
// cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/NullAudioDevice.h"
#include "platform/audio/SdlMixerAudioDevice.h"

namespace {

using Platform::AudioClip;
using Platform::AudioDevice;

// The sample count is the length times the rate a fresh AudioClip carries, cut to a whole number:
// 0.05 s at 44100 Hz gives 2205 zeros.
AudioClip Silence(double seconds) {
    AudioClip clip;
    clip.name = "test";
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate), 0);
    return clip;
}

// The same script against either device.
void CheckChannelModel(AudioDevice& device) {
    // The script needs exactly three channels: 0 and 1 get clips, 2 stays empty throughout. A
    // failed ASSERT leaves only this function, and the calling test carries on.
    ASSERT_EQ(device.ChannelCount(), 3);
    device.SetClip(0, Silence(5.0));
    device.SetClip(1, Silence(5.0));
    EXPECT_FALSE(device.IsPlaying(0));
    EXPECT_FALSE(device.IsPlaying(2)) << "a channel without a clip";
    device.Play(2);
    EXPECT_FALSE(device.IsPlaying(2));

    device.SetLoop(0, true);
    device.SetVolume(0, 0.0f);
    device.Play(0);
    EXPECT_TRUE(device.IsPlaying(0)) << "volume 0 silences, it does not stop";
    EXPECT_TRUE(device.Loop(0));
    EXPECT_FALSE(device.IsPlaying(1)) << "channels are independent";

    device.SetVolume(0, 1.0f);
    EXPECT_TRUE(device.IsPlaying(0));
    device.Play(1);
    // The channel is already playing here. One Stop must end it however many times Play was
    // called.
    device.Play(1);
    EXPECT_TRUE(device.IsPlaying(1));
    device.Stop(1);
    EXPECT_FALSE(device.IsPlaying(1));
    EXPECT_TRUE(device.IsPlaying(0));

    // Volumes are clamped to 0..1: -1 reads back as 0, 0.25 unchanged and 7 as 1. Channel 2 has no
    // clip, so the volume must belong to the channel.
    for (float v : {-1.0f, 0.25f, 7.0f}) {
        device.SetVolume(2, v);
        EXPECT_FLOAT_EQ(device.Volume(2), v < 0 ? 0.0f : v > 1 ? 1.0f : v);
    }
    // Channel 0 is still looping at full volume here, so the swap has a running sound to stop.
    device.SetClip(0, Silence(1.0));
    EXPECT_FALSE(device.IsPlaying(0)) << "a new clip stops the old one";
    EXPECT_FLOAT_EQ(device.Volume(0), 1.0f) << "volume outlives the clip";
}

TEST(NullAudioDevice, ChannelModel) {
    Platform::NullAudioDevice device(3);
    CheckChannelModel(device);
}

TEST(NullAudioDevice, TimeEndsOneShotsAndWrapsLoops) {
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scoped(log);
    Platform::NullAudioDevice device(2);
    device.SetClip(0, Silence(2.0));
    device.SetClip(1, Silence(0.5));
    device.SetLoop(0, true);
    device.Play(0);
    device.Play(1);
    // Channel 1 stands at 0.4 of its 0.5 s. Without the restart the next 0.4 would end it; with it
    // the clip survives until the further 0.2 makes 0.6.
    device.Advance(0.4);
    EXPECT_TRUE(device.IsPlaying(1));
    device.Play(1);  // restarts from the top
    device.Advance(0.4);
    EXPECT_TRUE(device.IsPlaying(1));
    device.Advance(0.2);
    EXPECT_FALSE(device.IsPlaying(1));
    EXPECT_EQ(device.PlayCount(1), 2);
    // Channel 0 has now run 0.4 + 0.4 + 0.2 + 1.5 = 2.5 s, which in a 2 s loop is position 0.5.
    device.Advance(1.5);
    EXPECT_TRUE(device.IsPlaying(0));
    EXPECT_NEAR(device.Position(0), 0.5, 1e-9);
    EXPECT_EQ(log.entries.size(), 1u) << "warns once, not on every play";
}

TEST(SdlMixerAudioDevice, ChannelModelOnTheDummyDriver) {
    Platform::SdlMixerAudioDevice device(3);
    ASSERT_TRUE(device.HasMixer());
    EXPECT_STREQ(device.DriverName(), "dummy");
    CheckChannelModel(device);
}

TEST(SdlMixerAudioDevice, OneShotEndsAndLoopGoesOn) {
    Platform::SdlMixerAudioDevice device(2);
    device.SetClip(0, Silence(0.05));
    device.SetClip(1, Silence(0.05));
    device.SetLoop(1, true);
    device.Play(0);
    device.Play(1);
    // The dummy driver consumes sound in real time; a 50 ms clip is done well within a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polling ends as soon as the clip does. The deadline only keeps a channel that never stops
    // from hanging the run.
    while (device.IsPlaying(0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device.IsPlaying(0));
    // The looped clip is just as long as the finished one, so only its loop flag can keep it
    // playing.
    EXPECT_TRUE(device.IsPlaying(1));
}

TEST(SdlMixerAudioDevice, MissingDriverFallsBackToDummyWithOneLogLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. An unset variable is kept as
    // an empty string, and the restore below then writes "dummy".
    const std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Platform::MemoryLogSink log;
    {
        // The sink is installed before the device is built and removed after it is destroyed, so
        // the single expected line covers the device's whole life.
        Platform::ScopedLogSink scoped(log);
        Platform::SdlMixerAudioDevice device(2);
        EXPECT_TRUE(device.HasMixer());
        EXPECT_STREQ(device.DriverName(), "dummy");
        device.SetClip(0, Silence(1.0));
        device.Play(0);
        EXPECT_TRUE(device.IsPlaying(0));
    }
    ::setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].find("dummy"), std::string::npos) << log.entries[0];
}

}  // namespace
