// Silencing is by volume only, so a switched-off channel plays on and the music comes back at its place; a
// run without synthesis gets silent clips of the real lengths, so sounds still last as long.
#include "progress/Audio.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "progress/ArchiveValue.h"
#include "progress/AudioClips.h"
#include "progress/Synth.h"

namespace Main {

namespace {
bool ValidId(int id) {
    return id >= 0 && id < AUDIO_LIST_COUNT;
}
const char* Word(bool value) {
    return value ? "True" : "False";
}
}  // namespace

Audio::Audio(Platform::AudioDevice& device, ClipMaker makeClip)
    : _device(device), _makeClip(makeClip ? std::move(makeClip) : ClipMaker(AudioClips::Make)) {
    assert(device.ChannelCount() >= AUDIO_LIST_COUNT);
    const int channels = std::min(device.ChannelCount(), AUDIO_LIST_COUNT);
    _hasClip.assign(static_cast<std::size_t>(channels), false);
    if (!device.Audible()) {
        // Silent clips of the real lengths: the sounds play out just as long, without the
        // synthesis that would be most of the start-up.
        Platform::Synth::LengthOnly silence;
        for (int id = 0; id < channels; ++id) EnsureClip(static_cast<AUDIO_LIST>(id));
    }
    RegisterInstance(*this);
}

void Audio::EnsureClip(AUDIO_LIST id) {
    const auto at = static_cast<std::size_t>(id);
    if (at >= _hasClip.size() || _hasClip[at]) return;
    _hasClip[at] = true;
    _device.SetClip(id, _makeClip(id));
}

Audio::~Audio() {
    UnregisterInstance();
}

void Audio::LoadSetting() {
    const bool music = ArchiveValue::GetBool({"setting", "music"});
    const bool sound = ArchiveValue::GetBool({"setting", "sound"});
    Platform::Log::Write(std::string("LoadAudioSetting:") + Word(music) + ":" + Word(sound));
    SetBgmVolume(music ? 1.0f : 0.0f);
    SetSoundVolume(sound ? 1.0f : 0.0f);
}

void Audio::SetBgmVolume(float volume) {
    if (instance) instance->_device.SetVolume(BGM, volume);
}

void Audio::SetSoundVolume(float volume) {
    if (!instance) return;
    const int channels = std::min(instance->_device.ChannelCount(), AUDIO_LIST_COUNT);
    for (int id = BGM + 1; id < channels; ++id) instance->_device.SetVolume(id, volume);
}

namespace {
bool noting = false;
std::vector<std::string> noted;
}  // namespace

void Audio::NoteSounds(bool on) {
    noting = on;
    noted.clear();
}

std::vector<std::string> Audio::TakeNotedSounds() {
    return std::exchange(noted, {});
}

void Audio::PlayAudio(AUDIO_LIST audioId, bool isLoop) {
    if (!instance || !ValidId(audioId)) return;
    if (noting) noted.emplace_back(AudioListName(audioId));
    instance->EnsureClip(audioId);
    instance->_device.SetLoop(audioId, isLoop);
    instance->_device.Play(audioId);
}

void Audio::StopAudio(AUDIO_LIST audioId) {
    if (instance && ValidId(audioId)) instance->_device.Stop(audioId);
}

}  // namespace Main
