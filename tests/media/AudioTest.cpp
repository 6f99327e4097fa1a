// Audio over the silent device: each id owns its channel and clip, the archive's switches set
// volumes without stopping anything, and playing restarts a channel with the asked loop flag.
#include "progress/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/Log.h"
#include "platform/NullAudioDevice.h"
#include "progress/ArchiveManager.h"
#include "progress/AudioClips.h"
#include "tests/support/ProgressState.h"

namespace {

using Main::Audio;
using Platform::AudioClip;

// Clip i lasts (i + 1) tenths of a second, so a channel's clip tells which id it was made for.
AudioClip Numbered(Main::AUDIO_LIST id) {
    AudioClip clip;
    clip.name = Main::AudioListName(id);
    // Multiplying before dividing keeps the integer arithmetic exact: at 44100 Hz id 0 gets 4410
    // samples and id 1 gets 8820. The + 1 keeps id 0 from having an empty clip.
    clip.samples.assign(static_cast<std::size_t>((id + 1) * clip.sampleRate / 10), 0);
    return clip;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        Testing::ResetProgressState();
        // Written after the reset, which would otherwise leave the test without these switches.
        // Each test body starts with music and sound both on.
        Main::ArchiveManager::archive = Settings(true, true);
    }
    void TearDown() override { Testing::ResetProgressState(); }

    static nlohmann::ordered_json Settings(bool music, bool sound) {
        return {{"setting", {{"music", music}, {"sound", sound}, {"vibration", true}}}};
    }

    // The fixture owns the device, so it outlives the Audio objects that the tests build as
    // locals. The sink below must be declared before the scope that refers to it.
    Platform::NullAudioDevice device{Main::AUDIO_LIST_COUNT};
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scopedLog{log};
};

TEST_F(AudioTest, EachIdHasItsOwnChannelAndClip) {
    Audio audio(device, Numbered);
    // The static calls such as PlayAudio take no object and reach the device through this pointer,
    // so building an Audio is what switches them on.
    EXPECT_EQ(Audio::instance, &audio);
    for (int id = 0; id < Main::AUDIO_LIST_COUNT; ++id)
        EXPECT_NEAR(device.ClipSeconds(id), (id + 1) / 10.0, 1e-9) << id;
    // One play is checked against all channels, so an id mapped to a wrong or shared channel shows
    // up.
    Audio::PlayAudio(Main::PLACE_BLOCK, false);
    for (int id = 0; id < Main::AUDIO_LIST_COUNT; ++id)
        EXPECT_EQ(device.IsPlaying(id), id == Main::PLACE_BLOCK) << id;
}

TEST_F(AudioTest, LoadSettingSetsVolumesAndLogs) {
    struct Case {
        bool music, sound;
        const char* line;
    };
    const Case cases[] = {{true, true, "LoadAudioSetting:True:True"},
                          {false, true, "LoadAudioSetting:False:True"},
                          {true, false, "LoadAudioSetting:True:False"},
                          {false, false, "LoadAudioSetting:False:False"}};
    // Built once for all four cases: only the archive changes between them, and LoadSetting has to
    // pick up the new switches by itself.
    Audio audio(device, Numbered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Main::ArchiveManager::archive = Settings(c.music, c.sound);
        // Drops lines from construction and from the previous case, so the front entry is the
        // first thing this LoadSetting call logs.
        log.entries.clear();
        Audio::LoadSetting();
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries.front(), c.line);
        EXPECT_EQ(device.Volume(Main::BGM), c.music ? 1.0f : 0.0f);
        // BGM is id 0 and follows the music switch, checked just above. The ids from 1 up are
        // effects and follow the sound switch.
        for (int id = 1; id < Main::AUDIO_LIST_COUNT; ++id)
            EXPECT_EQ(device.Volume(id), c.sound ? 1.0f : 0.0f) << id;
    }
}

TEST_F(AudioTest, SwitchedOffChannelsPlayOnSilently) {
    Audio audio(device, Numbered);
    Audio::PlayAudio(Main::BGM, true);
    device.Advance(0.25);  // the 0.1 s music clip is in its third round
    Main::ArchiveManager::archive = Settings(false, false);
    Audio::LoadSetting();
    Audio::PlayAudio(Main::COMBO_HIT_02, false);
    EXPECT_TRUE(device.IsPlaying(Main::COMBO_HIT_02)) << "an effect still starts with sound off";
    EXPECT_TRUE(device.IsPlaying(Main::BGM)) << "music off keeps the music running";
    // The music is at volume 0 during this step, yet its time must still run: 0.25 s is 0.05 into
    // the third round, and 0.02 more gives the 0.07 checked below.
    device.Advance(0.02);
    Main::ArchiveManager::archive = Settings(true, true);
    Audio::LoadSetting();
    EXPECT_EQ(device.PlayCount(Main::BGM), 1) << "switching on does not restart the music";
    EXPECT_NEAR(device.Position(Main::BGM), 0.07, 1e-9) << "it goes on where it is";
}

TEST_F(AudioTest, PlayRestartsWithTheAskedLoopAndStopEndsOneChannel) {
    Audio audio(device, Numbered);
    Audio::PlayAudio(Main::LEVEL_UP, true);
    // The looping channel is moved off its start first, so a position of 0 after the second play
    // can only come from a restart.
    device.Advance(0.5);
    Audio::PlayAudio(Main::LEVEL_UP, false);
    EXPECT_FALSE(device.Loop(Main::LEVEL_UP));
    EXPECT_EQ(device.Position(Main::LEVEL_UP), 0.0);
    EXPECT_EQ(device.PlayCount(Main::LEVEL_UP), 2);
    Audio::PlayAudio(Main::BGM, true);
    Audio::StopAudio(Main::BGM);
    EXPECT_FALSE(device.IsPlaying(Main::BGM));
    EXPECT_TRUE(device.IsPlaying(Main::LEVEL_UP));
    // Nothing is asserted after this call. The test passes if an id beyond the table neither
    // throws nor crashes.
    Audio::PlayAudio(static_cast<Main::AUDIO_LIST>(99), false);  // outside the table: ignored
}

TEST_F(AudioTest, WithoutAnInstanceEverythingIsANoOp) {
    { Audio audio(device, Numbered); }
    // The destructor has to clear the pointer, or the static calls below would reach a dead
    // object.
    EXPECT_EQ(Audio::instance, nullptr);
    Audio::PlayAudio(Main::BGM, true);
    Audio::StopAudio(Main::BGM);
    Audio::SetSoundVolume(0.0f);
    Audio::LoadSetting();
    EXPECT_FALSE(device.IsPlaying(Main::BGM));
    // SetSoundVolume(0) would have silenced NOTICE had it reached the device. The untouched 1.0
    // shows that the call was dropped.
    EXPECT_EQ(device.Volume(Main::NOTICE), 1.0f);
}

}  // namespace

namespace {

/// The silent device's bookkeeping behind a device that says it is heard; it keeps each channel's
/// last clip.
class HeardDevice final : public Platform::AudioDevice {
public:
    // Public because the tests ask it for ClipSeconds and PlayCount, which this wrapper does not
    // forward.
    Platform::NullAudioDevice inner{Main::AUDIO_LIST_COUNT};
    // Sized to one slot per id up front, because SetClip stores through at(), which throws for a
    // channel outside the vector and does not grow it.
    std::vector<AudioClip> clips = std::vector<AudioClip>(Main::AUDIO_LIST_COUNT);
    int ChannelCount() const override { return inner.ChannelCount(); }
    void SetClip(int channel, const AudioClip& clip) override {
        inner.SetClip(channel, clip);
        clips.at(static_cast<std::size_t>(channel)) = clip;
    }
    void SetVolume(int channel, float volume) override { inner.SetVolume(channel, volume); }
    float Volume(int channel) const override { return inner.Volume(channel); }
    void SetLoop(int channel, bool loop) override { inner.SetLoop(channel, loop); }
    bool Loop(int channel) const override { return inner.Loop(channel); }
    void Play(int channel) override { inner.Play(channel); }
    void Stop(int channel) override { inner.Stop(channel); }
    bool IsPlaying(int channel) const override { return inner.IsPlaying(channel); }
};

}  // namespace

TEST_F(AudioTest, AHeardDeviceGetsEachClipAtItsFirstPlayAndASilentOneAllAtOnce) {
    // Records the ids in the order their clips are requested, so the test sees both when a clip is
    // made and how often.
    std::vector<int> made;
    auto maker = [&made](Main::AUDIO_LIST id) {
        made.push_back(id);
        return Numbered(id);
    };
    {
        // The block ends the first Audio before the second is built on the silent device, so two
        // never exist at once.
        HeardDevice heard;
        Audio audio(heard, maker);
        EXPECT_TRUE(made.empty()) << "nothing is made before it is played";
        // Set while the channel still has no clip. Handing over the clip at the first play must
        // not put the volume back to 1.
        Audio::SetSoundVolume(0.0f);
        Audio::PlayAudio(Main::PLACE_BLOCK, false);
        Audio::PlayAudio(Main::PLACE_BLOCK, false);
        Audio::PlayAudio(Main::BGM, true);
        // Three plays but two entries: the second play of PLACE_BLOCK reuses the clip the channel
        // already has.
        EXPECT_EQ(made, (std::vector<int>{Main::PLACE_BLOCK, Main::BGM}));
        EXPECT_NEAR(heard.inner.ClipSeconds(Main::PLACE_BLOCK), (Main::PLACE_BLOCK + 1) / 10.0, 1e-9);
        EXPECT_TRUE(heard.IsPlaying(Main::PLACE_BLOCK));
        EXPECT_TRUE(heard.Loop(Main::BGM));
        EXPECT_EQ(heard.Volume(Main::PLACE_BLOCK), 0.0f) << "the volume set before the clip holds";
        // Stopping a sound that was never played must not cause its clip to be made.
        Audio::StopAudio(Main::COMBO_HIT_02);
        EXPECT_EQ(made.size(), 2u);
    }
    made.clear();
    Audio audio(device, maker);
    // Nothing has been played on this device, so the constructor alone asked for every clip.
    EXPECT_EQ(made.size(), static_cast<std::size_t>(Main::AUDIO_LIST_COUNT));
}

// A recipe that throws on the worker costs that one sound: logged, silent, the others made.
TEST(AudioClipsAhead, ASoundThatCannotBeMadeIsLoggedAndSilent) {
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scoped(log);
    Main::AudioClipsAhead ahead([](Main::AUDIO_LIST id) {
        // Throws on every call for GOOD, so the samples that the second Take returns cannot come
        // from this recipe.
        if (id == Main::GOOD) throw std::runtime_error("out of memory");
        Platform::AudioClip clip;
        // Ten samples mark a clip as coming from this recipe; the size check on NOTICE below
        // relies on that.
        clip.samples.assign(10, static_cast<std::int16_t>(id));
        return clip;
    });
    EXPECT_TRUE(ahead.Take(Main::GOOD).samples.empty());
    EXPECT_FALSE(ahead.Take(Main::GOOD).samples.empty()) << "taken again, it is made afresh";
    EXPECT_EQ(ahead.Take(Main::NOTICE).samples.size(), 10u) << "the sounds after it are made";
    bool logged = false;
    // Searches all entries, so other log lines may come before or after the expected one.
    for (const auto& entry : log.entries)
        logged |= entry == "Audio: the sound GOOD could not be made: out of memory";
    EXPECT_TRUE(logged);
}

TEST(AudioClipsAhead, HandsOverTheSameClipsAsMakingThemAtOnce) {
    Main::AudioClipsAhead ahead;
    // NOTICE is asked for before BGM although BGM has the lowest id, so clips must be available in
    // any order.
    for (Main::AUDIO_LIST id : {Main::NOTICE, Main::BGM, Main::PLACE_BLOCK}) {
        EXPECT_EQ(ahead.Take(id).samples, Main::AudioClips::Make(id).samples) << Main::AudioListName(id);
        EXPECT_EQ(ahead.Take(id).samples, Main::AudioClips::Make(id).samples) << "taken twice";
    }
}

// The page: during its quiet first frames only silence of the real lengths, then the real clips one
// a frame, the playing one restarted with its loop, a stopped one left stopped.
TEST_F(AudioTest, LateClipsAreSilentStandInsDuringTheQuietFrames) {
    HeardDevice heard;
    Main::AudioClipsLate late(2);
    // The lambda holds a reference to late, which is declared before audio and therefore outlives
    // it.
    Audio audio(heard, [&late](Main::AUDIO_LIST id) { return late.Take(id); });
    Audio::PlayAudio(Main::NOTICE, true);
    late.AfterFrame(heard);  // the first frame
    Audio::PlayAudio(Main::PLACE_BLOCK, false);
    Audio::StopAudio(Main::PLACE_BLOCK);
    for (Main::AUDIO_LIST id : {Main::NOTICE, Main::PLACE_BLOCK}) {
        SCOPED_TRACE(Main::AudioListName(id));
        const AudioClip& standIn = heard.clips[id];
        EXPECT_EQ(standIn.samples.size(), Main::AudioClips::Make(id).samples.size());
        EXPECT_TRUE(std::all_of(standIn.samples.begin(), standIn.samples.end(),
                                [](std::int16_t v) { return v == 0; }));
    }
    // Only the two sounds played so far are owed, because a heard device asks for a clip at its
    // first play and not before.
    EXPECT_EQ(late.Owed(), 2u);

    late.AfterFrame(heard);  // the second and last quiet one: nothing made yet
    EXPECT_EQ(late.Owed(), 2u);
    // The third frame is the first after the two quiet ones and delivers one clip, NOTICE.
    // PLACE_BLOCK has to wait for the fourth.
    late.AfterFrame(heard);
    EXPECT_EQ(heard.clips[Main::NOTICE].samples, Main::AudioClips::Make(Main::NOTICE).samples);
    EXPECT_TRUE(heard.IsPlaying(Main::NOTICE)) << "the playing stand-in's channel plays the real clip";
    EXPECT_TRUE(heard.Loop(Main::NOTICE));
    EXPECT_EQ(heard.inner.PlayCount(Main::NOTICE), 2);
    late.AfterFrame(heard);
    EXPECT_EQ(heard.clips[Main::PLACE_BLOCK].samples, Main::AudioClips::Make(Main::PLACE_BLOCK).samples);
    EXPECT_FALSE(heard.IsPlaying(Main::PLACE_BLOCK));
    EXPECT_EQ(late.Owed(), 0u);

    Audio::PlayAudio(Main::GOOD, false);
    EXPECT_EQ(heard.clips[Main::GOOD].samples, Main::AudioClips::Make(Main::GOOD).samples)
        << "asked for after the quiet frames, made at once";
    // Nothing is owed any more, so this frame only has to pass without harm.
    late.AfterFrame(heard);
}

// A recipe that fails after the first frame costs that sound: logged, the stand-in kept. A device
// nobody hears gets no real clips at all.
TEST(AudioClipsLate, ASoundThatCannotBeMadeIsLoggedAndASilentDeviceGetsNone) {
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scoped(log);
    HeardDevice heard;
    int calls = 0;  // the stand-in is made, the real clip fails
    Main::AudioClipsLate late(1, [&calls](Main::AUDIO_LIST id) -> AudioClip {
        if (++calls == 2) throw std::runtime_error("out of memory");
        return Numbered(id);
    });
    heard.SetClip(Main::GOOD, late.Take(Main::GOOD));
    late.AfterFrame(heard);
    late.AfterFrame(heard);
    // A failed sound is struck off the list, so it is not tried again on each later frame.
    EXPECT_EQ(late.Owed(), 0u);
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(),
                        "Audio: the sound GOOD could not be made: out of memory"),
              log.entries.end());

    Platform::NullAudioDevice silent(Main::AUDIO_LIST_COUNT);
    int made = 0;
    Main::AudioClipsLate quiet(1, [&made](Main::AUDIO_LIST id) {
        ++made;
        return Numbered(id);
    });
    Audio audio(silent, [&quiet](Main::AUDIO_LIST id) { return quiet.Take(id); });
    // One quiet frame and two more in which real clips would be due. The count must stay at one
    // call per id, all made while the Audio was being built.
    for (int frame = 0; frame < 3; ++frame) quiet.AfterFrame(silent);
    EXPECT_EQ(made, Main::AUDIO_LIST_COUNT) << "only the stand-ins";
    EXPECT_EQ(quiet.Owed(), 0u);
}
