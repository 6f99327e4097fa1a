// The game's sounds: one audio channel per AUDIO_LIST id, filled with our synthesised clips when
// created. Music and sound are switched by channel volume (1 or 0) from the archive's settings,
// never by stopping: a silenced channel plays on, so the music is heard again at once, at its
// current place, when switched back on. Every Part calls the static forms, which act on the
// registered instance and do nothing before one exists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "progress/AudioList.h"

namespace Main {

class Audio final : public Platform::SceneSingleton<Audio> {
public:
    using ClipMaker = std::function<Platform::AudioClip(AUDIO_LIST)>;

    /// Registered as instance until destroyed. The device needs AUDIO_LIST_COUNT channels and
    /// must outlive this. makeClip gives each channel its clip (the synthesised ones by default):
    /// an audible device gets a channel's clip when it is first played, so only the sounds used
    /// are made and none before the first frame; a silent one gets silence of the real lengths
    /// at once.
    explicit Audio(Platform::AudioDevice& device, ClipMaker makeClip = ClipMaker());
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Reads "setting" -> "music" and "sound" from the archive and applies them as volumes.
    static void LoadSetting();
    /// Volume of the music channel, 0..1.
    static void SetBgmVolume(float volume);
    /// Volume of every sound channel (all but the music), 0..1.
    static void SetSoundVolume(float volume);
    /// Plays the id's channel from the start (restarting it if busy), looping when isLoop.
    static void PlayAudio(AUDIO_LIST audioId, bool isLoop = false);
    static void StopAudio(AUDIO_LIST audioId);

    /// While on, every PlayAudio is noted (for the headless dump); off by default, so a long
    /// windowed run keeps no list.
    static void NoteSounds(bool on);
    /// The names of the sounds played since the last call, oldest first ("PLACE_BLOCK").
    static std::vector<std::string> TakeNotedSounds();

    Platform::AudioDevice& device() const { return _device; }

private:
    /// Gives the channel its clip on its first play.
    void EnsureClip(AUDIO_LIST id);

    Platform::AudioDevice& _device;
    ClipMaker _makeClip;
    std::vector<bool> _hasClip;
};

}  // namespace Main
