// A small additive synthesiser for the game's own sounds: enveloped tones built from partials,
// pitch sweeps, filtered noise bursts and a feedback echo, mixed into one mono buffer and then
// rendered to a clip at a chosen peak level, so nothing ever clips. Everything is deterministic:
// the noise comes from a fixed seed, so the same recipe always gives the same samples.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace Platform {

/// Attack rises linearly, then the level falls exponentially towards sustain; after the note's
/// length it fades to silence over release. Times in seconds.
struct Envelope {
    float attack = 0.004f;
    float decay = 0.25f;  ///< time constant: the level falls by 1/e every decay seconds
    float sustain = 0.0f;
    float release = 0.06f;
};

/// One sine partial of a tone: frequency ratio to the fundamental, level, and how many times
/// faster than the envelope it dies away (higher partials of struck sounds fade first).
struct Partial {
    float ratio = 1.0f;
    float level = 1.0f;
    float fade = 1.0f;
};

class Synth final {
public:
    /// Soft, round timbres.
    static const std::vector<Partial> SINE;
    static const std::vector<Partial> MARIMBA;
    static const std::vector<Partial> BELL;
    static const std::vector<Partial> PAD;
    static const std::vector<Partial> BRASS;

    /// An empty buffer of seconds at the sample rate (Hz).
    explicit Synth(double seconds, int sampleRate = 44100);

    int SampleRate() const { return _rate; }
    double Seconds() const { return static_cast<double>(_length) / _rate; }

    /// Adds a note at start (s) lasting length (s, plus the release) at frequency (Hz).
    void Tone(double start, double length, double frequency, float level, const Envelope& env,
              const std::vector<Partial>& timbre = SINE);
    /// Several notes at once.
    void Chord(double start, double length, std::initializer_list<double> frequencies, float level,
               const Envelope& env, const std::vector<Partial>& timbre = SINE);
    /// A tone gliding exponentially from one frequency to another over its length.
    void Sweep(double start, double length, double fromHz, double toHz, float level, const Envelope& env,
               const std::vector<Partial>& timbre = SINE);
    /// Noise through a low-pass whose corner moves from fromHz to toHz, with the rumble below
    /// 80 Hz taken out: a soft swish or thud rather than hiss.
    void Noise(double start, double length, double fromHz, double toHz, float level, const Envelope& env);
    /// Feeds the buffer back into itself after delay (s), each repeat at feedback times the last.
    void Echo(double delay, float feedback, float mix);

    /// The mix scaled so that its loudest sample is peak (0..1) of full scale, with short fades
    /// at both ends against clicks.
    AudioClip Render(const std::string& name, float peak) const;
    /// For music: the buffer folded at loopSeconds, so the tails of the last notes sound over the
    /// first ones and the clip repeats without a seam. No fades.
    AudioClip RenderLoop(const std::string& name, double loopSeconds, float peak) const;

    /// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
    static double Note(int midi);

    /// While one lives on a thread, the synths made there keep only their length: the sounds
    /// added are dropped and rendering gives silence as long as the real clip. For a device that
    /// outputs nothing and needs a clip's length, not its samples.
    class LengthOnly final {
    public:
        LengthOnly();
        ~LengthOnly();
        LengthOnly(const LengthOnly&) = delete;
        LengthOnly& operator=(const LengthOnly&) = delete;

    private:
        bool _previous;
    };

private:
    float EnvelopeAt(const Envelope& env, double t, double length) const;
    std::size_t Index(double seconds) const;
    AudioClip Quantise(const std::string& name, std::vector<float> mix, float peak) const;
    AudioClip Silence(const std::string& name, std::size_t samples) const;

    int _rate;
    std::size_t _length;  // samples
    std::vector<float> _buffer;
    std::uint64_t _noiseState = 0x9E3779B97F4A7C15ull;
    bool _lengthOnly = false;
};

}  // namespace Platform
