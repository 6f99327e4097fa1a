// Positions move only in Advance, never with the wall clock, so tests decide when a one-shot ends; the first
// play on a device logs once that it is silent.
#include "platform/NullAudioDevice.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Log.h"

namespace Platform {

// A negative count gives a device with no channels.
NullAudioDevice::NullAudioDevice(int channelCount)
    : _channels(static_cast<std::size_t>(std::max(channelCount, 0))) {}

// A bad channel stops a build with assertions on; with them off, setters do nothing and getters
// return 0 or false.
bool NullAudioDevice::Valid(int channel) const {
    assert(channel >= 0 && channel < ChannelCount());
    return channel >= 0 && channel < ChannelCount();
}

// Stops and rewinds the channel, but its volume, loop flag and play count carry over to the new
// clip.
void NullAudioDevice::SetClip(int channel, const AudioClip& clip) {
    if (!Valid(channel)) return;
    Channel& c = _channels[channel];
    c.clipSeconds = clip.Seconds();
    c.playing = false;
    c.position = 0.0;
}

void NullAudioDevice::SetVolume(int channel, float volume) {
    if (Valid(channel)) _channels[channel].volume = std::clamp(volume, 0.0f, 1.0f);
}

float NullAudioDevice::Volume(int channel) const {
    return Valid(channel) ? _channels[channel].volume : 0.0f;
}

void NullAudioDevice::SetLoop(int channel, bool loop) {
    if (Valid(channel)) _channels[channel].loop = loop;
}

bool NullAudioDevice::Loop(int channel) const {
    return Valid(channel) && _channels[channel].loop;
}

void NullAudioDevice::Play(int channel) {
    if (!Valid(channel)) return;
    if (!_warned) {
        // Once per device: enough to explain the silence without filling the log.
        Log::Write("Audio: no sound output, clips play silently");
        _warned = true;
    }
    Channel& c = _channels[channel];
    ++c.plays;
    c.position = 0.0;
    // A channel with no clip or an empty one counts the play but never starts, which also keeps
    // Advance from dividing by a zero length in fmod.
    c.playing = c.clipSeconds > 0.0;
}

// Rewinds as well, so this is no pause: the next Play starts from 0.
void NullAudioDevice::Stop(int channel) {
    if (!Valid(channel)) return;
    _channels[channel].playing = false;
    _channels[channel].position = 0.0;
}

bool NullAudioDevice::IsPlaying(int channel) const {
    return Valid(channel) && _channels[channel].playing;
}

void NullAudioDevice::Advance(double seconds) {
    for (Channel& c : _channels) {
        if (!c.playing) continue;
        c.position += seconds;
        // Reaching the end exactly counts as finished.
        if (c.position < c.clipSeconds) continue;
        if (c.loop) {
            // Keeps the overshoot, even over several rounds: a 2-second loop at 1.5 moved on by 5
            // reaches 6.5 and wraps to 0.5.
            c.position = std::fmod(c.position, c.clipSeconds);
        } else {
            c.playing = false;
            c.position = 0.0;
        }
    }
}

double NullAudioDevice::Position(int channel) const {
    return Valid(channel) ? _channels[channel].position : 0.0;
}
int NullAudioDevice::PlayCount(int channel) const {
    return Valid(channel) ? _channels[channel].plays : 0;
}
double NullAudioDevice::ClipSeconds(int channel) const {
    return Valid(channel) ? _channels[channel].clipSeconds : 0.0;
}

}  // namespace Platform
