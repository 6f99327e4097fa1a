// Clips reach the mixer as WAV so it converts rate and layout to whatever the device opened; a 1024-frame
// buffer, about 23 ms, keeps a button sound right on its press.
#include "platform/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/Log.h"

namespace Platform {

namespace {
constexpr int SAMPLE_RATE = 44100;
// About 23 ms at 44.1 kHz: short enough that a button sound follows the press at once.
constexpr int BUFFER_FRAMES = 1024;

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 2, BUFFER_FRAMES) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}
}  // namespace

SdlMixerAudioDevice::SdlMixerAudioDevice(int channelCount)
    : _channels(static_cast<std::size_t>(std::max(channelCount, 0))) {
    _open = Open();
    if (!_open) return;
    Mix_AllocateChannels(ChannelCount());
    for (int i = 0; i < ChannelCount(); ++i) Mix_Volume(i, MIX_MAX_VOLUME);
}

bool SdlMixerAudioDevice::Open() {
    if (OpenMixer()) return true;
    const std::string reason = SDL_GetError();
    // The dummy driver consumes audio in real time without a device, so everything that plays
    // still runs its course; the game needs no special case for a silent machine.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool dummy = OpenMixer();
    Log::Write("Audio: no sound device (" + reason + "), " +
               (dummy ? "playing silently on the dummy driver" : "running without a mixer"));
    return dummy;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (Channel& c : _channels) {
        if (c.chunk) Mix_FreeChunk(c.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioDevice::Valid(int channel) const {
    assert(channel >= 0 && channel < ChannelCount());
    return channel >= 0 && channel < ChannelCount();
}

const char* SdlMixerAudioDevice::DriverName() const {
    const char* name = _open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void SdlMixerAudioDevice::SetClip(int channel, const AudioClip& clip) {
    if (!Valid(channel) || !_open) return;
    Channel& c = _channels[channel];
    Mix_HaltChannel(channel);
    if (c.chunk) Mix_FreeChunk(c.chunk);
    // Going through WAV lets the mixer convert rate and layout to whatever the device opened.
    const std::string wav = EncodeWav(clip);
    c.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!c.chunk) Log::Write("Audio: clip " + clip.name + " not loaded: " + Mix_GetError());
}

void SdlMixerAudioDevice::SetVolume(int channel, float volume) {
    if (!Valid(channel)) return;
    _channels[channel].volume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) Mix_Volume(channel, static_cast<int>(_channels[channel].volume * MIX_MAX_VOLUME + 0.5f));
}

float SdlMixerAudioDevice::Volume(int channel) const {
    return Valid(channel) ? _channels[channel].volume : 0.0f;
}

void SdlMixerAudioDevice::SetLoop(int channel, bool loop) {
    if (Valid(channel)) _channels[channel].loop = loop;
}

bool SdlMixerAudioDevice::Loop(int channel) const {
    return Valid(channel) && _channels[channel].loop;
}

void SdlMixerAudioDevice::Play(int channel) {
    if (!Valid(channel) || !_open || !_channels[channel].chunk) return;
    // Playing on a busy channel halts it first, which is the restart we want.
    Mix_PlayChannel(channel, _channels[channel].chunk, _channels[channel].loop ? -1 : 0);
}

void SdlMixerAudioDevice::Stop(int channel) {
    if (Valid(channel) && _open) Mix_HaltChannel(channel);
}

bool SdlMixerAudioDevice::IsPlaying(int channel) const {
    return Valid(channel) && _open && Mix_Playing(channel) != 0;
}

}  // namespace Platform
