// A sound held in memory: mono 16-bit samples at a sample rate. The game's clips are made by
// our own synthesiser at start-up, so this is the only form a sound ever takes before it is
// handed to the audio device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct AudioClip final {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    /// Length in seconds.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

/// The clip as a RIFF/WAVE file: PCM, mono, 16-bit little-endian.
std::string EncodeWav(const AudioClip& clip);

}  // namespace Platform
