#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// 2^(k/12) for k = 0..11.
constexpr double kSemitone[12] = {1.0,
                                  1.0594630943592953,
                                  1.122462048309373,
                                  1.189207115002721,
                                  1.2599210498948732,
                                  1.3348398541700344,
                                  1.4142135623730951,
                                  1.4983070768766815,
                                  1.5874010519681994,
                                  1.681792830507429,
                                  1.7817974362806785,
                                  1.887748625363387};

// 2^(x/12) for a small fraction of a semitone range, by a short series; only used
// for vibrato, where a tiny error is inaudible but must still be reproducible.
double semitoneRatio(double semitones)
{
    // exp(semitones * ln2 / 12) by its Taylor series.
    const double x = semitones * 0.057762265046662105;
    double term = 1.0;
    double sum = 1.0;
    for (int i = 1; i < 8; ++i) {
        term *= x / i;
        sum += term;
    }
    return sum;
}

double envelopeAt(const Envelope& e, double t, double gateSeconds)
{
    auto held = [&](double u) {
        if (u < e.attack) {
            return e.attack <= 0.0 ? 1.0 : u / e.attack;
        }
        const double d = u - e.attack;
        if (d < e.decay) {
            // A quadratic bend towards the sustain level sounds close to exponential.
            const double k = 1.0 - d / e.decay;
            return e.sustain + (1.0 - e.sustain) * k * k;
        }
        return e.sustain;
    };
    if (t < gateSeconds) {
        return held(t);
    }
    const double level = held(gateSeconds);
    const double r = t - gateSeconds;
    if (r >= e.release || e.release <= 0.0) {
        return 0.0;
    }
    const double k = 1.0 - r / e.release;
    return level * k * k;
}

}  // namespace

double noteFrequency(int midiNote)
{
    const int fromA = midiNote - 69;
    int octave = fromA >= 0 ? fromA / 12 : -((-fromA + 11) / 12);
    const int step = fromA - 12 * octave;
    double f = 440.0 * kSemitone[step];
    for (; octave > 0; --octave) {
        f *= 2.0;
    }
    for (; octave < 0; ++octave) {
        f *= 0.5;
    }
    return f;
}

long samplesFor(double seconds)
{
    return static_cast<long>(seconds * kSampleRate + 0.5);
}

void renderNote(Samples& out, const Note& note, const Voice& voice, bool wrap)
{
    const long total = static_cast<long>(out.size());
    if (total == 0) {
        return;
    }
    const double gateSeconds = static_cast<double>(note.gate) / kSampleRate;
    const long length = note.gate + samplesFor(voice.envelope.release) + 1;
    const double endFrequency = note.endFrequency > 0.0 ? note.endFrequency : note.frequency;
    double phase = 0.0;
    double vibratoPhase = 0.0;
    double smooth = 0.0;
    std::uint32_t lfsr = 0x7fffu;
    int noiseLevel = 1;
    for (long i = 0; i < length; ++i) {
        long at = note.start + i;
        if (at >= total) {
            if (!wrap) {
                break;
            }
            at %= total;
        }
        if (at < 0) {
            continue;
        }
        const double t = static_cast<double>(i) / kSampleRate;
        const double glide =
            note.gate > 0 ? std::min(1.0, static_cast<double>(i) / note.gate) : 0.0;
        double frequency = note.frequency + (endFrequency - note.frequency) * glide;
        if (voice.vibratoSemitones > 0.0 && t > voice.vibratoDelay) {
            vibratoPhase += voice.vibratoRate / kSampleRate;
            vibratoPhase -= static_cast<int>(vibratoPhase);
            const double tri =
                vibratoPhase < 0.5 ? 4.0 * vibratoPhase - 1.0 : 3.0 - 4.0 * vibratoPhase;
            frequency *= semitoneRatio(voice.vibratoSemitones * tri);
        }
        const double step = frequency / kSampleRate;
        double value = 0.0;
        switch (voice.wave) {
            case Wave::Pulse: {
                const double duty = std::clamp(voice.duty + voice.dutySweep * t, 0.05, 0.95);
                value = phase < duty ? 1.0 : -1.0;
                break;
            }
            case Wave::Triangle:
                value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                break;
            case Wave::Saw:
                value = 2.0 * phase - 1.0;
                break;
            case Wave::Noise:
            case Wave::MetalNoise:
                value = noiseLevel;
                break;
        }
        phase += step;
        while (phase >= 1.0) {
            phase -= 1.0;
            if (voice.wave == Wave::Noise || voice.wave == Wave::MetalNoise) {
                const int tap = voice.wave == Wave::Noise ? 1 : 6;
                const std::uint32_t bit = (lfsr ^ (lfsr >> tap)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
                noiseLevel = (lfsr & 1u) ? 1 : -1;
            }
        }
        smooth += (value - smooth) * voice.lowpass;
        const double level = envelopeAt(voice.envelope, t, gateSeconds);
        out[static_cast<std::size_t>(at)] +=
            static_cast<float>(smooth * level * voice.volume * note.velocity);
    }
}

void normalise(Samples& samples, float peak)
{
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, s < 0.0f ? -s : s);
    }
    if (loudest <= 0.0f) {
        return;
    }
    const float gain = peak / loudest;
    for (float& s : samples) {
        s *= gain;
    }
}

double loudestLevel(const Samples& samples, double seconds)
{
    const std::size_t window = static_cast<std::size_t>(std::max(1L, samplesFor(seconds)));
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i >= window) {
            sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        }
        loudest = std::max(loudest, sum);
    }
    const double rms = std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window));
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

void levelTo(Samples& samples, double loudness, double playVolume, float maxPeak)
{
    const double now = loudestLevel(samples, 0.1) + 20.0 * std::log10(playVolume);
    double gain = std::pow(10.0, (loudness - now) / 20.0);
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, s < 0.0f ? -s : s);
    }
    if (loudest * gain > maxPeak) {
        gain = maxPeak / loudest;
    }
    for (float& s : samples) {
        s = static_cast<float>(s * gain);
    }
}

void smoothLoop(Samples& samples, double coefficient)
{
    double state = 0.0;
    for (float s : samples) {
        state += (s - state) * coefficient;
    }
    for (float& s : samples) {
        state += (s - state) * coefficient;
        s = static_cast<float>(state);
    }
}

void fadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds)
{
    const long n = static_cast<long>(samples.size());
    const long in = std::min(n, samplesFor(fadeInSeconds));
    const long out = std::min(n, samplesFor(fadeOutSeconds));
    for (long i = 0; i < in; ++i) {
        samples[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
    }
    for (long i = 0; i < out; ++i) {
        samples[static_cast<std::size_t>(n - 1 - i)] *=
            static_cast<float>(i) / static_cast<float>(out);
    }
}

}  // namespace assetgen
