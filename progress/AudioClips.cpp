// The recipes: every note sits in C major so sounds that overlap in play stay consonant; combos climb the
// scale step by step, and the music loop is eight bars of C - Am - F - G at 100 beats a minute.
#include "progress/AudioClips.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "progress/Synth.h"

namespace Main {

using Platform::AudioClip;
using Platform::Envelope;
using Platform::Synth;

namespace {

// Converts a MIDI note number to the pitch value that Tone and Chord take, the same argument for
// which PlaceBlock passes a plain 520.0. Adding 12 to the number goes up an octave, adding 7 a
// fifth.
double N(int midi) {
    return Synth::Note(midi);
}

// MIDI numbers of the notes the recipes use: everything sits in C major, so any two sounds
// that overlap in play stay consonant.
constexpr int C4 = 60, G3 = 55, C3 = 48, A2 = 45, F2 = 41, G2 = 43;
constexpr int D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C5 = 72;
constexpr int C6 = 84, E6 = 88, G6 = 91, A4 = 69, B4 = 71, G4 = 67, F4 = 65, E4 = 64;

const Envelope PLUCK{0.003f, 0.18f, 0.0f, 0.08f};
const Envelope RING{0.004f, 0.45f, 0.0f, 0.25f};
const Envelope CLICK{0.002f, 0.025f, 0.0f, 0.02f};
const Envelope SWELL{0.04f, 0.3f, 0.6f, 0.25f};
const Envelope SWISH{0.03f, 0.08f, 0.3f, 0.06f};

// Starts the notes spacing seconds apart and holds each for 0.25 s, so neighbours overlap at the
// spacings used here. The caller must leave room in seconds for the ring and echo: SUPER's six
// notes at 0.07 start the last one at 0.35 and hold it to 0.6 of 1.1 s.
AudioClip Arpeggio(const char* name, std::initializer_list<int> notes, double spacing, double seconds,
                   bool sparkle) {
    Synth s(seconds);
    double t = 0.0;
    for (int n : notes) {
        s.Tone(t, 0.25, N(n), 0.5f, RING, Synth::MARIMBA);
        // The sparkle doubles the note an octave higher, quieter and 0.01 s late.
        if (sparkle) s.Tone(t + 0.01, 0.2, N(n + 12), 0.12f, PLUCK, Synth::BELL);
        t += spacing;
    }
    s.Echo(0.11, 0.3f, 0.35f);
    return s.Render(name, 0.6f);
}

AudioClip ComboHit(const char* name, int step) {
    // Each further combo lands a step higher on the pentatonic scale, with more shimmer.
    static constexpr std::array<int, 5> roots{C5, D5, E5, G5, A5};
    // step indexes roots unchecked, so it must be 0 to 4; Recipe passes 0 for COMBO_HIT_02 up to 4
    // for COMBO_HIT_06.
    const int root = roots[static_cast<std::size_t>(step)];
    Synth s(0.6);
    s.Tone(0.0, 0.18, N(root), 0.6f, PLUCK, Synth::MARIMBA);
    // A fifth above any of the five roots is still a C major note (E5 + 7 is B5), and so is the
    // bell an octave higher at root + 19. A new root has to keep that true; F sharp, for one,
    // would come from B.
    s.Tone(0.06, 0.25, N(root + 7), 0.45f, RING, Synth::MARIMBA);
    s.Tone(0.06, 0.2, N(root + 19), 0.05f + 0.03f * step, PLUCK, Synth::BELL);
    s.Noise(0.0, 0.02, 5000.0, 2500.0, 0.08f, CLICK);
    return s.Render(name, 0.55f + 0.02f * step);
}

AudioClip Fanfare(const char* name) {
    Synth s(2.0);
    // Three pickup notes start at 0, 0.13 and 0.26 s, and the chord lands on the fourth beat at
    // 0.39 s. Changing beat moves the chord, bass and bell along with them.
    const double beat = 0.13;
    s.Tone(0.0 * beat, beat, N(G4), 0.4f, SWELL, Synth::BRASS);
    s.Tone(1.0 * beat, beat, N(C5), 0.4f, SWELL, Synth::BRASS);
    s.Tone(2.0 * beat, beat, N(E5), 0.4f, SWELL, Synth::BRASS);
    s.Chord(3.0 * beat, 0.8, {N(C5), N(E5), N(G5)}, 0.3f, {0.03f, 0.5f, 0.55f, 0.45f}, Synth::BRASS);
    s.Tone(3.0 * beat, 0.9, N(C3), 0.35f, {0.02f, 0.6f, 0.4f, 0.4f}, Synth::PAD);
    s.Tone(3.0 * beat + 0.02, 0.5, N(C6), 0.12f, RING, Synth::BELL);
    s.Echo(0.15, 0.25f, 0.3f);
    return s.Render(name, 0.7f);
}

AudioClip Resurgence(const char* name) {
    // A falling motif that resolves on a warm major chord: the round is over, but not lost.
    Synth s(1.9);
    s.Tone(0.0, 0.2, N(E5), 0.5f, RING, Synth::MARIMBA);
    s.Tone(0.2, 0.2, N(D5), 0.5f, RING, Synth::MARIMBA);
    s.Tone(0.4, 0.2, N(C5), 0.5f, RING, Synth::MARIMBA);
    // An F major chord over a low F. It enters at 0.65 s, just after the motif's last note ends at
    // 0.6 s, and keeps that note, C5, as its top.
    s.Chord(0.65, 0.8, {N(F4), N(A4), N(C5)}, 0.25f, {0.08f, 0.5f, 0.5f, 0.35f}, Synth::PAD);
    s.Tone(0.65, 0.8, N(F2), 0.3f, {0.05f, 0.6f, 0.4f, 0.35f}, Synth::PAD);
    s.Tone(0.7, 0.4, N(A5), 0.15f, RING, Synth::BELL);
    s.Echo(0.18, 0.25f, 0.3f);
    return s.Render(name, 0.6f);
}

AudioClip OpenTreasure(const char* name) {
    Synth s(1.5);
    // The noise runs 0.05 s past the start of the bell chord at 0.3 s, so no gap opens between the
    // swish and the chime.
    s.Noise(0.0, 0.35, 400.0, 5000.0, 0.5f, SWISH);
    s.Sweep(0.0, 0.3, 600.0, 1800.0, 0.12f, SWISH, Synth::SINE);
    s.Chord(0.3, 0.5, {N(C6), N(E6), N(G6)}, 0.25f, RING, Synth::BELL);
    s.Tone(0.3, 0.6, N(C4), 0.25f, {0.01f, 0.5f, 0.3f, 0.4f}, Synth::PAD);
    s.Echo(0.12, 0.35f, 0.4f);
    return s.Render(name, 0.6f);
}

AudioClip PageTurn(const char* name) {
    Synth s(0.32);
    s.Noise(0.0, 0.16, 900.0, 2600.0, 0.8f, SWISH);
    s.Tone(0.14, 0.03, N(G5), 0.08f, CLICK, Synth::SINE);
    return s.Render(name, 0.4f);
}

AudioClip PlaceBlock(const char* name) {
    // A soft wooden knock: a low tone that drops in pitch, under a short dull tap.
    Synth s(0.16);
    s.Sweep(0.0, 0.06, 240.0, 130.0, 0.8f, {0.002f, 0.05f, 0.0f, 0.04f}, Synth::SINE);
    s.Tone(0.0, 0.03, 520.0, 0.2f, CLICK, Synth::MARIMBA);
    s.Noise(0.0, 0.02, 1500.0, 400.0, 0.35f, CLICK);
    return s.Render(name, 0.6f);
}

AudioClip LevelUp(const char* name) {
    Synth s(1.7);
    // Eight scale notes 0.05 s apart put C6 at 0.35 s, held to 0.47 s; the chords and bass at 0.42
    // s therefore come in under it. A longer run needs those start times moved too.
    const std::array<int, 8> run{C5, D5, E5, F5, G5, A5, B5, C6};
    for (std::size_t i = 0; i < run.size(); ++i)
        s.Tone(0.05 * i, 0.12, N(run[i]), 0.35f, PLUCK, Synth::MARIMBA);
    s.Chord(0.42, 0.7, {N(C5), N(E5), N(G5)}, 0.25f, {0.03f, 0.5f, 0.5f, 0.4f}, Synth::BRASS);
    s.Chord(0.42, 0.5, {N(C6), N(E6), N(G6)}, 0.1f, RING, Synth::BELL);
    s.Tone(0.42, 0.8, N(C3), 0.3f, {0.02f, 0.6f, 0.4f, 0.35f}, Synth::PAD);
    s.Echo(0.13, 0.3f, 0.3f);
    return s.Render(name, 0.7f);
}

AudioClip Pop(const char* name) {
    Synth s(0.35);
    s.Sweep(0.0, 0.12, 700.0, 320.0, 0.5f, PLUCK, Synth::SINE);
    s.Noise(0.0, 0.06, 2500.0, 600.0, 0.4f, CLICK);
    return s.Render(name, 0.5f);
}

AudioClip Eliminate(const char* name) {
    Synth s(0.95);
    s.Noise(0.0, 0.3, 700.0, 3500.0, 0.6f, SWISH);
    s.Chord(0.08, 0.3, {N(G5), N(C6), N(E6)}, 0.18f, RING, Synth::BELL);
    s.Sweep(0.0, 0.25, 300.0, 150.0, 0.3f, PLUCK, Synth::SINE);
    s.Echo(0.1, 0.3f, 0.35f);
    return s.Render(name, 0.6f);
}

AudioClip Rotation(const char* name) {
    Synth s(0.2);
    s.Sweep(0.0, 0.09, 520.0, 880.0, 0.35f, {0.005f, 0.08f, 0.2f, 0.04f}, Synth::SINE);
    s.Noise(0.0, 0.1, 2000.0, 4500.0, 0.3f, SWISH);
    return s.Render(name, 0.45f);
}

AudioClip Button(const char* name) {
    Synth s(0.09);
    s.Tone(0.0, 0.03, N(C6), 0.6f, CLICK, Synth::MARIMBA);
    s.Tone(0.0, 0.02, N(G5), 0.25f, CLICK, Synth::SINE);
    return s.Render(name, 0.45f);
}

AudioClip Notice(const char* name) {
    Synth s(0.95);
    s.Tone(0.0, 0.25, N(E6), 0.4f, RING, Synth::BELL);
    s.Tone(0.22, 0.35, N(C6), 0.4f, RING, Synth::BELL);
    return s.Render(name, 0.5f);
}

AudioClip Lovely(const char* name) {
    Synth s(1.2);
    const std::array<std::pair<int, int>, 4> thirds{{{E5, G5}, {F5, A5}, {G5, B5}, {C6, E6}}};
    for (std::size_t i = 0; i < thirds.size(); ++i) {
        const double t = 0.11 * i;
        // The last pair is held three times as long as the others: it starts at 0.33 s and lasts
        // until 0.78 s, leaving the rest of the 1.2 s for ring and echo.
        const double len = i + 1 == thirds.size() ? 0.45 : 0.15;
        s.Chord(t, len, {N(thirds[i].first), N(thirds[i].second)}, 0.3f, RING, Synth::BELL);
    }
    s.Echo(0.14, 0.3f, 0.35f);
    return s.Render(name, 0.55f);
}

AudioClip Fantastic(const char* name) {
    Synth s(1.5);
    // At 0.07 s apart the five notes start at 0 to 0.28 s, and the chord, sweep and bass fall at
    // 0.35 s, exactly where a sixth note would.
    const std::array<int, 5> notes{C5, E5, G5, C6, E6};
    for (std::size_t i = 0; i < notes.size(); ++i)
        s.Tone(0.07 * i, 0.2, N(notes[i]), 0.4f, RING, Synth::MARIMBA);
    s.Chord(0.35, 0.5, {N(C6), N(E6), N(G6)}, 0.15f, RING, Synth::BELL);
    s.Sweep(0.35, 0.4, 2000.0, 4000.0, 0.05f, SWISH, Synth::SINE);
    s.Tone(0.35, 0.6, N(C3), 0.3f, {0.02f, 0.5f, 0.3f, 0.3f}, Synth::PAD);
    s.Echo(0.12, 0.3f, 0.35f);
    return s.Render(name, 0.65f);
}

// The music: 100 beats a minute, eight bars of C - Am - F - G, a soft pad, a walking bass,
// a marimba arpeggio in eighths and a bell melody that answers itself in the second half.
AudioClip Music(const char* name) {
    constexpr double BEAT = 0.6;
    constexpr double BAR = 4 * BEAT;
    // 8 bars of 4 beats of 0.6 s make 19.2 s. RenderLoop gets this length, not the longer one of
    // the Synth.
    constexpr double LOOP = 8 * BAR;
    struct Chord {
        int bass, a, b, c;
    };
    // Notes are lowered by an octave where needed so that the three upper voices stay close
    // together, between F3 (53) and G4 (67), and the pad moves in small steps from chord to chord.
    const std::array<Chord, 4> chords{
        {{C3, C4, E4, G4}, {A2, A4 - 12, C4, E4}, {F2, F4 - 12, A4 - 12, C4}, {G2, G3, B4 - 12, D5 - 12}}};
    // Four entries belong to each chord. The first half of the loop plays entries 0 and 2 of the
    // four, the second half entries 1 and 3.
    const std::array<int, 16> melody{E5, G5, E5, D5, C5, E5, A4, C5, A4, C5, F5, E5, D5, B4, D5, G5};
    // The last notes are held until 19.1 s; the extra 2 s take what still rings, and the echo,
    // past the loop point.
    Synth s(LOOP + 2.0);
    const Envelope pad{0.35f, 1.2f, 0.55f, 0.6f};
    const Envelope bass{0.01f, 0.35f, 0.25f, 0.15f};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar % 4];
        const double t0 = bar * BAR;
        s.Chord(t0, BAR - 0.2, {N(c.a), N(c.b), N(c.c)}, 0.07f, pad, Synth::PAD);
        s.Tone(t0, 1.1, N(c.bass), 0.28f, bass, Synth::MARIMBA);
        // The second bass note comes half a bar later and is the chord's fifth, such as G3 over
        // C3.
        s.Tone(t0 + 2 * BEAT, 1.1, N(c.bass + 7), 0.22f, bass, Synth::MARIMBA);
        const std::array<int, 8> arp{c.a + 12, c.b + 12, c.c + 12, c.b + 12,
                                     c.a + 24, c.c + 12, c.b + 12, c.c + 12};
        // Eight notes 0.3 s apart fill the 2.4 s bar exactly.
        for (int i = 0; i < 8; ++i) s.Tone(t0 + i * BEAT / 2, 0.2, N(arp[i]), 0.09f, PLUCK, Synth::MARIMBA);
        const int shift = bar >= 4 ? 12 : 0;  // the answer an octave up, on bells
        for (int i = 0; i < 2; ++i) {
            // Bar 1 takes entries 4 and 6 (C5, A4); bar 5, over the same chord, takes 5 and 7 (E5,
            // C5), raised an octave by shift.
            const int note = melody[static_cast<std::size_t>((bar % 4) * 4 + i * 2 + (bar >= 4 ? 1 : 0))];
            // The melody falls on the second and fourth beats, 0.6 and 1.8 s into the bar, away
            // from the bass on the first and third.
            s.Tone(t0 + i * 2 * BEAT + BEAT, 0.5, N(note + shift), 0.12f, RING, Synth::BELL);
        }
    }
    s.Echo(0.3, 0.25f, 0.25f);
    return s.RenderLoop(name, LOOP, 0.5f);
}

}  // namespace

namespace {

// Every id of AUDIO_LIST has its own case and there is no default, so a compiler that checks enum
// switches can point out a new id without a recipe.
AudioClip Recipe(AUDIO_LIST id) {
    const char* name = AudioListName(id);
    switch (id) {
        case BGM:
            return Music(name);
        case COMBO_HIT_02:
            return ComboHit(name, 0);
        case COMBO_HIT_03:
            return ComboHit(name, 1);
        case COMBO_HIT_04:
            return ComboHit(name, 2);
        case COMBO_HIT_05:
            return ComboHit(name, 3);
        case COMBO_HIT_06:
            return ComboHit(name, 4);
        case FANTASTIC:
            return Fantastic(name);
        case GOOD:
            return Arpeggio(name, {E5, G5}, 0.12, 0.8, false);
        case GREAT:
            return Arpeggio(name, {C5, E5, G5, C6}, 0.09, 1.0, false);
        case LOVELY:
            return Lovely(name);
        case SUPER:
            return Arpeggio(name, {G4, C5, E5, G5, C6, E6}, 0.07, 1.1, true);
        case NEW_RECORD:
            return Fanfare(name);
        case RESURGENCE:
            return Resurgence(name);
        case OPEN_TREASURE:
            return OpenTreasure(name);
        case ACHIEVEMENT_PAGE:
            return PageTurn(name);
        case PLACE_BLOCK:
            return PlaceBlock(name);
        case NEW_SCORE:
            return Arpeggio(name, {C5, E5, G5, C6, E6, G6}, 0.06, 1.2, true);
        case LEVEL_UP:
            return LevelUp(name);
        case ELIMINATE_V1:
            return Pop(name);
        case ELIMINATE_V2:
            return Eliminate(name);
        case ROTATION:
            return Rotation(name);
        case COMMON_BUTTON:
            return Button(name);
        case NOTICE:
            return Notice(name);
    }
    // Reached for a value outside the enum's names; the result is a default clip.
    return AudioClip{};
}

/// Scales a finished clip by a gain below 1.
void Attenuate(AudioClip& clip, float gain) {
    // With a gain below 1 the product stays within 16 bits, so the cast cannot overflow: 30000 at
    // 0.6 becomes 18000. A gain above 1 would break that.
    for (std::int16_t& v : clip.samples) v = static_cast<std::int16_t>(std::lround(v * gain));
}

}  // namespace

AudioClip AudioClips::Make(AUDIO_LIST id) {
    AudioClip clip = Recipe(id);
    // The mixer adds its channels and clips the sum: a clearing drop plays four sounds within
    // 0.12 s over the music, so each clip leaves room for the others.
    Attenuate(clip, id == BGM ? 0.6f : 0.5f);
    return clip;
}

AudioClipsAhead::AudioClipsAhead(Maker make) {
    // The futures are taken before the worker starts, so Take finds one to wait on for any id.
    // From then on the worker uses _made and _stop, while Take uses _clips.
    for (std::size_t i = 0; i < _made.size(); ++i) _clips[i] = _made[i].get_future();
    // Each clip is made in its own Synth on the worker; the recipes share no state. A clip that
    // cannot be made costs its sound, not the game.
    _worker = std::thread([this, make = std::move(make)] {
        // Ids are made in ascending order, which puts BGM first. The stop flag is looked at
        // between clips, so a clip already begun is finished.
        for (int id = 0; id < AUDIO_LIST_COUNT && !_stop.load(); ++id) {
            auto& made = _made[static_cast<std::size_t>(id)];
            try {
                made.set_value(make(static_cast<AUDIO_LIST>(id)));
            } catch (const std::exception& e) {
                Platform::Log::Write(std::string("Audio: the sound ") + AudioListName(id) +
                                     " could not be made: " + e.what());
                // Storing the exception wakes a Take that is waiting for this id; it must not
                // leave the lambda either, since an exception escaping a thread ends the program.
                made.set_exception(std::current_exception());
            } catch (...) {
                Platform::Log::Write(std::string("Audio: the sound ") + AudioListName(id) +
                                     " could not be made");
                made.set_exception(std::current_exception());
            }
        }
    });
}

AudioClipsAhead::~AudioClipsAhead() {
    // The flag comes before the join, or the destructor would wait for all the remaining clips.
    // The join itself is required: the worker uses this object's members, and destroying a
    // joinable thread terminates the program.
    _stop.store(true);
    _worker.join();
}

AudioClip AudioClipsAhead::Take(AUDIO_LIST id) {
    const auto at = static_cast<std::size_t>(id);
    // get() leaves its future invalid, so a second Take of an id lands here, as does an id outside
    // the table; a negative one turns into a huge index.
    if (at >= _clips.size() || !_clips[at].valid()) return AudioClips::Make(id);
    try {
        // Blocks until the worker reaches this id. As clips are made in order, an early Take of
        // NOTICE (22) waits for the 22 before it as well.
        return _clips[at].get();
    } catch (...) {
        Platform::AudioClip silent;
        silent.name = AudioListName(static_cast<int>(id));
        return silent;
    }
}

AudioClipsLate::AudioClipsLate(int quietFrames, Maker make)
    : _quietFrames(quietFrames), _make(std::move(make)) {}

AudioClip AudioClipsLate::Take(AUDIO_LIST id) {
    // With quietFrames 0 this holds from the start, and nothing is ever owed.
    if (_frames >= _quietFrames) return _make(id);
    _owed.push_back(id);
    // Has to live through the call to _make below; the result is built before it is destroyed.
    Platform::Synth::LengthOnly silence;
    return _make(id);
}

void AudioClipsLate::AfterFrame(Platform::AudioDevice& device) {
    // The first screen comes up without waiting for any synthesis.
    if (++_frames <= _quietFrames || _owed.empty()) return;
    // A device nobody hears keeps its silence.
    if (!device.Audible()) {
        _owed.clear();
        return;
    }
    const AUDIO_LIST id = _owed.front();
    // Taken off the list before it is made, so a clip that fails is logged once and not tried
    // again each frame; its channel keeps the silence.
    _owed.erase(_owed.begin());
    try {
        AudioClip clip = _make(id);
        const bool playing = device.IsPlaying(id);
        device.SetClip(id, clip);
        if (playing) device.Play(id);
    } catch (const std::exception& e) {
        Platform::Log::Write(std::string("Audio: the sound ") + AudioListName(id) +
                             " could not be made: " + e.what());
    }
}

const char* AudioListName(int id) {
    // The position is the id, so the order must follow the enum. Too many names do not compile,
    // but too few would leave null pointers at the end.
    static constexpr std::array<const char*, AUDIO_LIST_COUNT> names{
        "BGM",          "COMBO_HIT_02",  "COMBO_HIT_03", "COMBO_HIT_04",  "COMBO_HIT_05",
        "COMBO_HIT_06", "FANTASTIC",     "GOOD",         "GREAT",         "LOVELY",
        "SUPER",        "NEW_RECORD",    "RESURGENCE",   "OPEN_TREASURE", "ACHIEVEMENT_PAGE",
        "PLACE_BLOCK",  "NEW_SCORE",     "LEVEL_UP",     "ELIMINATE_V1",  "ELIMINATE_V2",
        "ROTATION",     "COMMON_BUTTON", "NOTICE"};
    return id >= 0 && id < AUDIO_LIST_COUNT ? names[static_cast<std::size_t>(id)] : "";
}

}  // namespace Main
