// A silent audio device: keeps every channel's clip, volume, loop flag and play position but
// outputs nothing. Used by tests, and wherever no sound output exists. Time passes only through
// Advance, so a test decides when a one-shot clip has finished.
#pragma once

#include <vector>

#include "platform/AudioDevice.h"

namespace Platform {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int channelCount);

    int ChannelCount() const override { return static_cast<int>(_channels.size()); }
    void SetClip(int channel, const AudioClip& clip) override;
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;
    void SetLoop(int channel, bool loop) override;
    bool Loop(int channel) const override;
    void Play(int channel) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    bool Audible() const override { return false; }

    /// Moves every playing channel on by seconds; one-shots stop at their end, loops wrap.
    void Advance(double seconds);
    /// Seconds into the clip of a playing channel, 0 when stopped.
    double Position(int channel) const;
    /// How many times Play was called on the channel.
    int PlayCount(int channel) const;
    /// Seconds of the channel's clip, 0 when it has none.
    double ClipSeconds(int channel) const;

private:
    struct Channel {
        double clipSeconds = 0.0;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;
        int plays = 0;
    };
    bool Valid(int channel) const;

    std::vector<Channel> _channels;
    bool _warned = false;
};

}  // namespace Platform
