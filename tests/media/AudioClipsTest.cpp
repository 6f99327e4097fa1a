// The synthesised sounds: every id has a clip that is audible, never clipped, free of clicks at
// its ends, soft rather than shrill, short where it answers a touch, and the music loops without
// a seam. Each clip is also written as a WAV file and read back by SDL as the mixer would.
#include "progress/AudioClips.h"

#include "progress/Synth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using Main::AUDIO_LIST;
using Platform::AudioClip;

struct Measure {
    double rms = 0.0, peak = 0.0, diffRms = 0.0, mean = 0.0;
};

Measure Analyse(const AudioClip& clip) {
    Measure m;
    double sum = 0.0, sumSq = 0.0, diffSq = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double v = clip.samples[i] / 32768.0;
        sum += v;
        sumSq += v * v;
        m.peak = std::max(m.peak, std::abs(v));
        if (i > 0) {
            const double d = v - clip.samples[i - 1] / 32768.0;
            diffSq += d * d;
        }
    }
    const double n = static_cast<double>(std::max<std::size_t>(clip.samples.size(), 1));
    m.rms = std::sqrt(sumSq / n);
    m.diffRms = std::sqrt(diffSq / n);
    m.mean = sum / n;
    return m;
}

// How long a sound may last: touch feedback must be over before the next touch.
double LongestSeconds(AUDIO_LIST id) {
    switch (id) {
        case Main::BGM:
            return 60.0;
        case Main::PLACE_BLOCK:
        case Main::COMMON_BUTTON:
        case Main::ROTATION:
            return 0.25;
        case Main::ACHIEVEMENT_PAGE:
            return 0.4;
        default:
            return 2.5;
    }
}

TEST(AudioClips, EveryClipIsAudibleUnclippedSoftAndShort) {
    for (int i = 0; i < Main::AUDIO_LIST_COUNT; ++i) {
        const auto id = static_cast<AUDIO_LIST>(i);
        SCOPED_TRACE(Main::AudioListName(id));
        const AudioClip clip = Main::AudioClips::Make(id);
        const Measure m = Analyse(clip);
        EXPECT_EQ(clip.name, Main::AudioListName(id));
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GT(clip.Seconds(), 0.05);
        EXPECT_LE(clip.Seconds(), LongestSeconds(id));
        EXPECT_GT(m.rms, 0.02) << "too quiet to hear";
        EXPECT_LE(m.peak, 0.75) << "leaves no headroom";
        EXPECT_LT(std::abs(m.mean), 0.01) << "offset from zero";
        // A pure tone's ratio of slope to level is 2 sin(pi f / rate); 0.8 is about 5.6 kHz, so
        // a clip above it would be dominated by hiss and shrill overtones.
        EXPECT_LT(m.diffRms / m.rms, 0.8) << "harsh";
        if (id != Main::BGM) {
            EXPECT_LT(std::abs(clip.samples.front()), 330) << "clicks at the start";
            EXPECT_LT(std::abs(clip.samples.back()), 330) << "clicks at the end";
            // A note still ringing when the clip ends is cut off, which is heard as a click.
            AudioClip tail;
            tail.samples.assign(clip.samples.end() - clip.sampleRate / 25, clip.samples.end());
            EXPECT_LT(Analyse(tail).rms, 0.01) << "cut off while still sounding";
        }
    }
}

TEST(AudioClips, MusicLoopsWithoutASeamAndIsLongEnough) {
    const AudioClip music = Main::AudioClips::Make(Main::BGM);
    EXPECT_GE(music.Seconds(), 15.0);
    // The jump from the last sample back to the first is no bigger than a typical step inside.
    const Measure m = Analyse(music);
    const double seam = std::abs(music.samples.back() - music.samples.front()) / 32768.0;
    EXPECT_LT(seam, 4.0 * m.diffRms + 0.002);
    // No stretch of silence: every second of the loop carries sound.
    for (std::size_t start = 0; start + 44100 <= music.samples.size(); start += 44100) {
        AudioClip second;
        second.samples.assign(music.samples.begin() + static_cast<std::ptrdiff_t>(start),
                              music.samples.begin() + static_cast<std::ptrdiff_t>(start + 44100));
        EXPECT_GT(Analyse(second).rms, 0.02) << "quiet second at " << start / 44100;
    }
}

TEST(AudioClips, SameRecipeSameSamplesAndDistinctSounds) {
    for (AUDIO_LIST id : {Main::ELIMINATE_V2, Main::OPEN_TREASURE, Main::COMBO_HIT_04}) {
        EXPECT_EQ(Main::AudioClips::Make(id).samples, Main::AudioClips::Make(id).samples)
            << Main::AudioListName(id);
    }
    // Each combo step must be heard as a step, not as the same sound again.
    for (int i = Main::COMBO_HIT_02; i < Main::COMBO_HIT_06; ++i) {
        EXPECT_NE(Main::AudioClips::Make(static_cast<AUDIO_LIST>(i)).samples,
                  Main::AudioClips::Make(static_cast<AUDIO_LIST>(i + 1)).samples);
    }
}

TEST(AudioClips, LengthOnlyClipsAreSilenceOfTheRealLengths) {
    for (int i = 0; i < Main::AUDIO_LIST_COUNT; ++i) {
        const auto id = static_cast<AUDIO_LIST>(i);
        const AudioClip real = Main::AudioClips::Make(id);
        AudioClip silent;
        {
            Platform::Synth::LengthOnly lengthOnly;
            silent = Main::AudioClips::Make(id);
        }
        SCOPED_TRACE(real.name);
        EXPECT_EQ(silent.name, real.name);
        EXPECT_EQ(silent.sampleRate, real.sampleRate);
        EXPECT_EQ(silent.samples.size(), real.samples.size());
        EXPECT_EQ(std::count(silent.samples.begin(), silent.samples.end(), 0),
                  static_cast<std::ptrdiff_t>(silent.samples.size()));
    }
    // Only while the scope lives.
    EXPECT_GT(Analyse(Main::AudioClips::Make(Main::PLACE_BLOCK)).rms, 0.01);
}

TEST(AudioClips, WavFilesReadBackAsTheSameSamples) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("cubrik-clips-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < Main::AUDIO_LIST_COUNT; ++i) {
        const AudioClip clip = Main::AudioClips::Make(static_cast<AUDIO_LIST>(i));
        SCOPED_TRACE(clip.name);
        const auto path = folder / (clip.name + ".wav");
        std::ofstream(path, std::ios::binary) << Platform::EncodeWav(clip);

        SDL_AudioSpec layout;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &layout, &data, &bytes), nullptr) << SDL_GetError();
        EXPECT_EQ(layout.freq, 44100);
        EXPECT_EQ(layout.channels, 1);
        EXPECT_EQ(layout.format, AUDIO_S16LSB);
        ASSERT_EQ(bytes, clip.samples.size() * 2);
        EXPECT_EQ(std::memcmp(data, clip.samples.data(), bytes), 0);
        SDL_FreeWAV(data);
    }
    std::filesystem::remove_all(folder);
}

TEST(AudioClips, TheSoundsOfAClearingDropTogetherStayUnderFullScale) {
    // The mixer adds its channels at full volume and clips the sum: a drop plays its knock, the
    // combo and the encouragement at once, the clearing sound 0.12 s later, over the music.
    const AudioClip music = Main::AudioClips::Make(Main::BGM);
    const AudioClip knock = Main::AudioClips::Make(Main::PLACE_BLOCK);
    const AudioClip clearing = Main::AudioClips::Make(Main::ELIMINATE_V2);
    const std::size_t later = static_cast<std::size_t>(0.12 * 44100);
    const AUDIO_LIST pairs[][2] = {{Main::COMBO_HIT_02, Main::GOOD},
                                   {Main::COMBO_HIT_03, Main::GREAT},
                                   {Main::COMBO_HIT_04, Main::LOVELY},
                                   {Main::COMBO_HIT_05, Main::SUPER},
                                   {Main::COMBO_HIT_06, Main::FANTASTIC}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(Main::AudioListName(pair[0]));
        const AudioClip combo = Main::AudioClips::Make(pair[0]);
        const AudioClip cheer = Main::AudioClips::Make(pair[1]);
        std::vector<int> sum(
            std::max({combo.samples.size(), cheer.samples.size(), later + clearing.samples.size()}));
        auto add = [&sum](const AudioClip& clip, std::size_t at) {
            for (std::size_t i = 0; i < clip.samples.size() && at + i < sum.size(); ++i)
                sum[at + i] += clip.samples[i];
        };
        add(knock, 0), add(combo, 0), add(cheer, 0), add(clearing, later);
        // The music's loudest stretch under the drop, wherever in the loop it falls.
        int musicPeak = 0;
        for (std::int16_t v : music.samples) musicPeak = std::max(musicPeak, std::abs(static_cast<int>(v)));
        int peak = 0;
        for (int v : sum) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak + musicPeak, 32767) << "clips: " << peak << " + music " << musicPeak;
    }
}

}  // namespace
