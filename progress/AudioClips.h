// The game's sounds, one per sound id, made by our own synthesiser from the recipes in the
// .cpp: marimba and bell notes in C major for feedback, a brass fanfare for records, soft
// swishes and thuds for handling pieces, and a 19.2 s music loop. Made once at start-up.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "progress/AudioList.h"

namespace Main {

class AudioClips final {
public:
    /// The clip of a sound id; deterministic, about 1 ms per second of sound (the music loop
    /// takes longest).
    static Platform::AudioClip Make(AUDIO_LIST id);
};

/// Makes every clip on a worker thread from its creation on, the music first: made before the art
/// is painted at start-up, the music is ready by the first frame without the frame waiting for
/// it. Nothing else is shared with the worker; each clip is handed over once.
class AudioClipsAhead final {
public:
    using Maker = std::function<Platform::AudioClip(AUDIO_LIST)>;
    /// make: the clip of an id (AudioClips::Make; another in tests).
    explicit AudioClipsAhead(Maker make = &AudioClips::Make);
    ~AudioClipsAhead();
    AudioClipsAhead(const AudioClipsAhead&) = delete;
    AudioClipsAhead& operator=(const AudioClipsAhead&) = delete;

    /// The id's clip, waiting for the worker if it has not made it yet; a second Take of an id
    /// makes the clip afresh. A clip the worker failed to make (logged there) is silent. Main thread.
    Platform::AudioClip Take(AUDIO_LIST id);

private:
    std::array<std::promise<Platform::AudioClip>, AUDIO_LIST_COUNT> _made;
    std::array<std::future<Platform::AudioClip>, AUDIO_LIST_COUNT> _clips;
    std::atomic<bool> _stop{false};
    std::thread _worker;
};

/// The page's way, where no thread is free and nothing is heard before the player's first gesture:
/// a clip asked for during the first quietFrames frames (while the first screen comes up) is
/// silence of its real length (nothing to synthesise); after them the real ones follow, one a
/// frame, and a channel playing its stand-in plays the real clip from the start. Clips asked for
/// later are made at once; a device nobody hears gets none. Main thread.
class AudioClipsLate final {
public:
    using Maker = std::function<Platform::AudioClip(AUDIO_LIST)>;
    explicit AudioClipsLate(int quietFrames, Maker make = &AudioClips::Make);

    /// The clip Audio gives the id's channel.
    Platform::AudioClip Take(AUDIO_LIST id);
    /// After each frame: once the quiet frames are over, hands the device the next real clip owed.
    void AfterFrame(Platform::AudioDevice& device);
    /// Clips still to be made for real.
    std::size_t Owed() const { return _owed.size(); }

private:
    int _quietFrames;
    Maker _make;
    int _frames = 0;
    std::vector<AUDIO_LIST> _owed;
};

}  // namespace Main
