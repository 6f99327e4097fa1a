// A steady tone's partials are rotating phasors, one complex multiply per sample instead of a sine, which
// keeps the music made at start-up cheap; noise is xorshift64 from a fixed seed, the same on every machine.
#include "progress/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace Platform {

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double EDGE_FADE = 0.003;  // seconds of fade at each end of a one-shot clip

// Each synth copies this flag when it is constructed, so changing it later affects only the synths
// made afterwards on the same thread.
thread_local bool lengthOnly = false;

// Gives the k of the filter step y += k * (x - y). It lies between 0 and 1 and grows with the
// corner: 80 Hz at 44100 gives about 0.0113, so y follows its input slowly.
float OnePoleCoefficient(double cornerHz, int rate) {
    return static_cast<float>(1.0 - std::exp(-TWO_PI * cornerHz / rate));
}
}  // namespace

const std::vector<Partial> Synth::SINE = {{1.0f, 1.0f, 1.0f}};
// Each entry is ratio, level, fade. With sustain 0 a partial falls as exp(-fade * t / decay), so
// the second one here dies three times as fast as the fundamental.
const std::vector<Partial> Synth::MARIMBA = {{1.0f, 1.0f, 1.0f}, {4.0f, 0.22f, 3.0f}, {9.9f, 0.05f, 6.0f}};
const std::vector<Partial> Synth::BELL = {
    {1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 1.6f}, {2.76f, 0.18f, 2.2f}, {5.4f, 0.06f, 3.5f}};
// The partial at 1.003 beats slowly against the fundamental: at 440 Hz they differ by 1.32 Hz,
// which makes the tone swell a little more than once a second.
const std::vector<Partial> Synth::PAD = {
    {1.0f, 1.0f, 1.0f}, {2.0f, 0.25f, 1.0f}, {3.0f, 0.08f, 1.0f}, {1.003f, 0.5f, 1.0f}};
const std::vector<Partial> Synth::BRASS = {
    {1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 1.2f}, {3.0f, 0.3f, 1.4f}, {4.0f, 0.15f, 1.7f}, {5.0f, 0.07f, 2.0f}};

// The buffer is sized from _length, so _length must stay declared before _buffer in the class.
// Negative seconds give an empty synth.
Synth::Synth(double seconds, int sampleRate)
    : _rate(sampleRate),
      _length(static_cast<std::size_t>(std::max(seconds, 0.0) * sampleRate + 0.5)),
      _buffer(lengthOnly ? 0 : _length, 0.0f),
      _lengthOnly(lengthOnly) {
    assert(sampleRate > 0);
}

// Keeps the previous flag so that guards can nest: an inner one ending leaves the outer one in
// force.
Synth::LengthOnly::LengthOnly() : _previous(lengthOnly) {
    lengthOnly = true;
}

Synth::LengthOnly::~LengthOnly() {
    lengthOnly = _previous;
}

double Synth::Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Rounds to the nearest sample; a time before 0 becomes sample 0.
std::size_t Synth::Index(double seconds) const {
    return static_cast<std::size_t>(std::max(seconds, 0.0) * _rate + 0.5);
}

float Synth::EnvelopeAt(const Envelope& env, double t, double length) const {
    double level;
    if (t < env.attack) {
        level = t / env.attack;
    } else {
        const double decay = std::max<double>(env.decay, 1e-4);
        level = env.sustain + (1.0 - env.sustain) * std::exp(-(t - env.attack) / decay);
    }
    // The release scales whatever level the note has reached, so there is no jump at its end. With
    // release 0 the note is cut at once.
    if (t > length) {
        const double r = env.release > 0.0f ? (t - length) / env.release : 1.0;
        level *= std::max(0.0, 1.0 - r);
    }
    return static_cast<float>(level);
}

void Synth::Tone(double start, double length, double frequency, float level, const Envelope& env,
                 const std::vector<Partial>& timbre) {
    if (_lengthOnly) return;
    // A steady pitch turns each partial into a rotating phasor: one complex multiply per sample
    // instead of a sine, which keeps the minute of music made at start-up cheap.
    const std::size_t first = Index(start);
    // May end up below first when the note starts past the buffer's end; the shape is then empty
    // and the sample loops do not run.
    const std::size_t last = std::min(_buffer.size(), Index(start + length + env.release));
    const double decay = std::max<double>(env.decay, 1e-4);
    // The envelope is worked out once and shared by the partials, indexed from the note's first
    // sample.
    std::vector<float> shape(last > first ? last - first : 0);
    for (std::size_t i = 0; i < shape.size(); ++i) {
        shape[i] = EnvelopeAt(env, static_cast<double>(i) / _rate, length) * level;
    }
    for (const Partial& p : timbre) {
        const double f = frequency * p.ratio;
        // Partials from 0.45 of the rate upwards (19845 Hz at 44100) are dropped, since those
        // above half the rate would fold back as false lower tones.
        if (f >= _rate * 0.45 || f <= 0.0) continue;
        const double w = TWO_PI * f / _rate;
        const double stepRe = std::cos(w), stepIm = std::sin(w);
        const double fadeStep = p.fade > 1.0f ? std::exp(-(p.fade - 1.0) / decay / _rate) : 1.0;
        // The phasor starts at angle 0, where its imaginary part, the sine that is heard, is 0.
        double re = 1.0, im = 0.0, fade = p.level;
        for (std::size_t i = first; i < last; ++i) {
            _buffer[i] += static_cast<float>(im * fade) * shape[i - first];
            // The new real part waits in a temporary because the next line still needs the old
            // one.
            const double nextRe = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = nextRe;
            fade *= fadeStep;
        }
    }
}

void Synth::Chord(double start, double length, std::initializer_list<double> frequencies, float level,
                  const Envelope& env, const std::vector<Partial>& timbre) {
    for (double f : frequencies) Tone(start, length, f, level, env, timbre);
}

void Synth::Sweep(double start, double length, double fromHz, double toHz, float level, const Envelope& env,
                  const std::vector<Partial>& timbre) {
    if (_lengthOnly) return;
    const std::size_t first = Index(start);
    const std::size_t last = std::min(_buffer.size(), Index(start + length + env.release));
    // The glide is even in pitch: 200 to 800 Hz over 2 s gives ln(4) / 2, so it passes 400 Hz
    // after 1 s. Without a usable range the ratio is 0 and the pitch stays at fromHz.
    const double ratio =
        (fromHz > 0.0 && toHz > 0.0 && length > 0.0) ? std::log(toHz / fromHz) / length : 0.0;
    const double decay = std::max<double>(env.decay, 1e-4);
    const double nyquist = _rate * 0.45;
    double phase = 0.0;  // of the fundamental, in cycles
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / _rate;
        // Time stops at length here, so the release rings on at toHz.
        const double f = fromHz * std::exp(ratio * std::min(t, length));
        const float e = EnvelopeAt(env, t, length) * level;
        if (e != 0.0f) {
            double sum = 0.0;
            for (const Partial& p : timbre) {
                if (f * p.ratio >= nyquist) continue;  // no aliasing from partials above the band
                const double extraFade = p.fade > 1.0f ? std::exp(-t * (p.fade - 1.0f) / decay) : 1.0;
                sum += p.level * extraFade * std::sin(TWO_PI * phase * p.ratio);
            }
            _buffer[i] += static_cast<float>(sum) * e;
        }
        // Phase is summed sample by sample because the frequency keeps changing, and it advances
        // through silent samples too.
        phase += f / _rate;
        if (phase > 1e6) phase -= std::floor(phase);
    }
}

void Synth::Noise(double start, double length, double fromHz, double toHz, float level, const Envelope& env) {
    if (_lengthOnly) return;
    const std::size_t first = Index(start);
    const std::size_t last = std::min(_buffer.size(), Index(start + length + env.release));
    const float highPass = OnePoleCoefficient(80.0, _rate);
    float low = 0.0f, rumble = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / _rate;
        // Moves evenly in octaves: from 4000 to 250 Hz the corner is at 1000 halfway. Both corners
        // must be above 0 for the ratio and its power to make sense.
        const double corner = fromHz * std::pow(toHz / fromHz, std::min(t / std::max(length, 1e-6), 1.0));
        // xorshift64: cheap, and the same sequence on every machine.
        _noiseState ^= _noiseState << 13;
        _noiseState ^= _noiseState >> 7;
        _noiseState ^= _noiseState << 17;
        // The top 24 bits become a value from -1 to just under 1. The state carries on between
        // calls, so the order of Noise calls changes the samples.
        const float white = static_cast<float>((_noiseState >> 40) / double(1ull << 24) * 2.0 - 1.0);
        low += OnePoleCoefficient(corner, _rate) * (white - low);
        // Tracks the slow part of the filtered noise; subtracting it below acts as the high-pass.
        rumble += highPass * (low - rumble);
        _buffer[i] += (low - rumble) * EnvelopeAt(env, t, length) * level;
    }
}

void Synth::Echo(double delay, float feedback, float mix) {
    if (_lengthOnly) return;
    // At least one sample, because wet[i - d] must already be computed when it is read.
    const std::size_t d = std::max<std::size_t>(1, Index(delay));
    std::vector<float> wet(_buffer.size(), 0.0f);
    // With feedback 0.5 a single click returns at 0.5, 0.25, 0.125 and so on. Only sounds added
    // before this call are echoed, and repeats past the buffer's end are lost.
    for (std::size_t i = d; i < _buffer.size(); ++i) wet[i] = (_buffer[i - d] + wet[i - d]) * feedback;
    for (std::size_t i = 0; i < _buffer.size(); ++i) _buffer[i] += wet[i] * mix;
}

AudioClip Synth::Silence(const std::string& name, std::size_t samples) const {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = _rate;
    clip.samples.assign(samples, 0);
    return clip;
}

AudioClip Synth::Quantise(const std::string& name, std::vector<float> mix, float peak) const {
    float loudest = 0.0f;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    // Quiet mixes are raised as well as loud ones lowered: a loudest sample of 2.0 with peak 0.5
    // gives gain 0.25. A silent mix gets 0 instead of a division by zero.
    const float gain = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) / loudest : 0.0f;
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = _rate;
    clip.samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float v = std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f;
        clip.samples[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return clip;
}

AudioClip Synth::Render(const std::string& name, float peak) const {
    if (_lengthOnly) return Silence(name, _length);
    std::vector<float> mix = _buffer;
    // Half the clip at most, so the two fades never overlap in a very short sound. They are
    // applied before Quantise measures the loudest sample.
    const std::size_t fade = std::min(mix.size() / 2, Index(EDGE_FADE));
    for (std::size_t i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(fade);
        mix[i] *= k;
        mix[mix.size() - 1 - i] *= k;
    }
    return Quantise(name, std::move(mix), peak);
}

AudioClip Synth::RenderLoop(const std::string& name, double loopSeconds, float peak) const {
    if (_lengthOnly) return Silence(name, std::min(_length, Index(loopSeconds)));
    const std::size_t loop = std::min(_buffer.size(), Index(loopSeconds));
    std::vector<float> mix(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(loop));
    // The modulo lets a tail longer than the loop wrap repeatedly: with a loop of 4 and a buffer
    // of 10, samples 8 and 9 land on 0 and 1.
    for (std::size_t i = loop; i < _buffer.size() && loop > 0; ++i) mix[(i - loop) % loop] += _buffer[i];
    return Quantise(name, std::move(mix), peak);
}

}  // namespace Platform
