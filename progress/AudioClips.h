// The game's sounds, one per sound id, made by our own synthesiser from the recipes in the
// .cpp: marimba and bell notes in C major for feedback, a brass fanfare for records, soft
// swishes and thuds for handling pieces, and a 19.2 s music loop. Made once at start-up.
#pragma once

#include "platform/AudioClip.h"
#include "progress/AudioList.h"

namespace Main {

class AudioClips final {
public:
    /// The clip of a sound id; deterministic, about 1 ms per second of sound (the music loop
    /// takes longest).
    static Platform::AudioClip Make(AUDIO_LIST id);
};

}  // namespace Main
