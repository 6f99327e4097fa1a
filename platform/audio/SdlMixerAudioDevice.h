// The audio device on SDL2_mixer: one mixer channel per device channel, each with its own chunk,
// so volumes and loop flags never interfere. When no sound device can be opened the device
// falls back to SDL's dummy driver with one log line and plays on silently; if even that fails
// it keeps channel state without a mixer. It never fails to start.
#pragma once

#include <vector>

#include "platform/AudioDevice.h"

struct Mix_Chunk;

namespace Platform {

class SdlMixerAudioDevice final : public AudioDevice {
public:
    /// Opens the mixer at 44.1 kHz stereo. Needs no window; SDL is initialised here if needed.
    explicit SdlMixerAudioDevice(int channelCount);
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    int ChannelCount() const override { return static_cast<int>(_channels.size()); }
    void SetClip(int channel, const AudioClip& clip) override;
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;
    void SetLoop(int channel, bool loop) override;
    bool Loop(int channel) const override;
    void Play(int channel) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;

    /// Whether a mixer is open (on a real device or the dummy driver).
    bool HasMixer() const { return _open; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"), or "" without a mixer.
    const char* DriverName() const;

private:
    struct Channel {
        Mix_Chunk* chunk = nullptr;
        float volume = 1.0f;
        bool loop = false;
    };
    bool Open();
    bool Valid(int channel) const;

    std::vector<Channel> _channels;
    bool _open = false;
};

}  // namespace Platform
