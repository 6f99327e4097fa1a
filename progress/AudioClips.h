// The game's sounds, one per sound id, made by our own synthesiser from the recipes in the
// .cpp: marimba and bell notes in C major for feedback, a brass fanfare for records, soft
// swishes and thuds for handling pieces, and a 19.2 s music loop. Made once at start-up.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "platform/AudioClip.h"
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

}  // namespace Main
