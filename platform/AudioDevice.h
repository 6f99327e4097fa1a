// The audio player: a fixed set of channels, each holding one clip with its own volume and loop
// flag, played from the start and stopped by channel number. The game keeps one channel per
// sound id, so playing a channel again restarts it. Implementations: SDL2_mixer (audio/) and a
// silent one for tests and machines without sound.
#pragma once

#include <memory>

#include "platform/AudioClip.h"

namespace Platform {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Number of channels, fixed at creation; channels are 0 .. ChannelCount() - 1.
    virtual int ChannelCount() const = 0;
    /// Gives a channel its clip, stopping what it played. The device keeps its own copy.
    virtual void SetClip(int channel, const AudioClip& clip) = 0;
    /// Volume 0 (silent, still playing) to 1 (full); kept across plays.
    virtual void SetVolume(int channel, float volume) = 0;
    virtual float Volume(int channel) const = 0;
    /// Whether the next Play repeats the clip until stopped.
    virtual void SetLoop(int channel, bool loop) = 0;
    virtual bool Loop(int channel) const = 0;
    /// Plays the channel's clip from the start; a channel already playing restarts.
    virtual void Play(int channel) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    /// False for a device that outputs nothing: it needs a clip's length, not its samples, so
    /// the game gives it silence of the right lengths instead of synthesising.
    virtual bool Audible() const { return true; }
};

}  // namespace Platform
