/*
 * Builds sounds in memory, from single notes to finished buffers. Both renderNote overloads pass
 * through renderInto, which runs one oscillator, vibrato, low-pass and envelope per sample and
 * leaves the mixing to a callback, so mono and bus output share the same synthesis. The remaining
 * functions rework a whole buffer in place or measure it. Those meant for loops run the filter or
 * room over the sound once before keeping output, so the state at the first sample matches what
 * the end leaves. addRoom reads the send that the bus overload of renderNote fills, so it has to
 * follow the notes.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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
    // Each term comes from the one before, so no power or factorial is computed. At 12 semitones x
    // is about 0.693 and the terms left out add only about 0.0000014 to a ratio of 2.
    double term = 1.0;
    double sum = 1.0;
    for (int i = 1; i < 8; ++i) {
        term *= x / i;
        sum += term;
    }
    return sum;
}

// Level of the note at t seconds after its start. The attack and decay curve applies until the
// gate ends, then the release fades from whatever level that curve had reached, so a note cut
// short in its attack does not jump.
double envelopeAt(const Envelope& e, double t, double gateSeconds)
{
    auto held = [&](double u) {
        if (u < e.attack) {
            return e.attack <= 0.0 ? 1.0 : u / e.attack;
        }
        // A zero attack falls straight through to here, and a zero decay goes on to the sustain
        // level, so neither divides by zero. With the default envelope, u = 0.042 gives d = 0.04,
        // k = 0.5 and a level of 0.7 + 0.3 * 0.25 = 0.775.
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
    // The release is quadratic too: halfway through it a quarter of the level is left.
    const double k = 1.0 - r / e.release;
    return level * k * k;
}

// Renders one note and hands every sample to add(index, value).
template <typename Add>
void renderInto(long total, const Note& note, const Voice& voice, bool wrap, Add add)
{
    if (total == 0) {
        return;
    }
    const double gateSeconds = static_cast<double>(note.gate) / kSampleRate;
    // The note outlasts its gate by the release; the extra sample lets the envelope come down to
    // zero.
    const long length = note.gate + samplesFor(voice.envelope.release) + 1;
    const double endFrequency = note.endFrequency > 0.0 ? note.endFrequency : note.frequency;
    double phase = 0.0;
    double vibratoPhase = 0.0;
    double smooth = 0.0;
    // The noise register starts from the same value for each note, so a render is repeatable. It
    // must not be zero, because shifting and xoring zero gives zero for good.
    std::uint32_t lfsr = 0x7fffu;
    int noiseLevel = 1;
    for (long i = 0; i < length; ++i) {
        long at = note.start + i;
        if (at >= total) {
            if (!wrap) {
                break;
            }
            // The remainder also covers a note longer than the buffer, which then goes round more
            // than once and adds to itself.
            at %= total;
        }
        // Samples before the buffer are dropped even with wrap set. Envelope and glide still move
        // on, as they depend on i, but the oscillator phase and filter wait for the first sample
        // inside.
        if (at < 0) {
            continue;
        }
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch moves in a straight line over the gate and holds its end value through the
        // release. From 440 to 220 Hz with a gate of 1000, sample 500 is at 330 Hz.
        const double glide =
            note.gate > 0 ? std::min(1.0, static_cast<double>(i) / note.gate) : 0.0;
        double frequency = note.frequency + (endFrequency - note.frequency) * glide;
        if (voice.vibratoSemitones > 0.0 && t > voice.vibratoDelay) {
            vibratoPhase += voice.vibratoRate / kSampleRate;
            vibratoPhase -= static_cast<int>(vibratoPhase);
            // Turns the phase into a triangle from -1 up to 1 and back, so the pitch swings
            // equally far in semitones to both sides.
            const double tri =
                vibratoPhase < 0.5 ? 4.0 * vibratoPhase - 1.0 : 3.0 - 4.0 * vibratoPhase;
            frequency *= semitoneRatio(voice.vibratoSemitones * tri);
        }
        const double step = frequency / kSampleRate;
        double value = 0.0;
        switch (voice.wave) {
            case Wave::Pulse: {
                // The clamp keeps both halves of the pulse present however far the sweep runs; a
                // width of 0 or 1 would be a constant level with no tone.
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
        // A loop rather than a single test, since a frequency above the sample rate completes more
        // than one cycle per sample. For noise each completed cycle clocks the register once, so
        // the note's frequency sets how fast the noise changes.
        while (phase >= 1.0) {
            phase -= 1.0;
            if (voice.wave == Wave::Noise || voice.wave == Wave::MetalNoise) {
                // The tap decides how soon the 15-bit sequence repeats: tap 1 runs through all
                // 32767 non-zero states, while tap 6 repeats within 93 steps, short enough to be
                // heard as a metallic pitch.
                const int tap = voice.wave == Wave::Noise ? 1 : 6;
                const std::uint32_t bit = (lfsr ^ (lfsr >> tap)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
                noiseLevel = (lfsr & 1u) ? 1 : -1;
            }
        }
        // The filter comes before the envelope, so a dark voice keeps its exact attack and release
        // times.
        smooth += (value - smooth) * voice.lowpass;
        const double level = envelopeAt(voice.envelope, t, gateSeconds);
        add(static_cast<std::size_t>(at), smooth * level * voice.volume * note.velocity);
    }
}

}  // namespace

double noteFrequency(int midiNote)
{
    const int fromA = midiNote - 69;
    // Integer division truncates towards zero, so negative distances are rounded down by hand to
    // keep step within 0..11. Note 60 gives fromA = -9, octave = -1 and step = 3: 440 * 1.1892 *
    // 0.5 is about 261.63 Hz.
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
    // Adding a half rounds to the nearest sample for times of zero or more: 0.002 s is 88.2 and
    // becomes 88.
    return static_cast<long>(seconds * kSampleRate + 0.5);
}

void renderNote(Samples& out, const Note& note, const Voice& voice, bool wrap)
{
    renderInto(static_cast<long>(out.size()), note, voice, wrap,
               [&out](std::size_t at, double v) { out[at] += static_cast<float>(v); });
}

void renderNote(Bus& out, const Note& note, const Voice& voice, bool wrap)
{
    // Equal power across the field: the two gains' squares add up to one.
    const double pan = std::clamp(voice.pan, -1.0, 1.0);
    // At pan 0 both gains are about 0.707; at 1 the left is 0 and the right 1. Without the clamp
    // above, a pan beyond the ends would take the root of a negative number.
    const auto left = static_cast<float>(std::sqrt((1.0 - pan) / 2.0));
    const auto right = static_cast<float>(std::sqrt((1.0 + pan) / 2.0));
    const auto send = static_cast<float>(voice.send);
    // The length of the left side bounds the index for all three buffers, so they must be equally
    // long, as the Bus constructor makes them.
    renderInto(static_cast<long>(out.left.size()), note, voice, wrap,
               [&out, left, right, send](std::size_t at, double v) {
                   const auto value = static_cast<float>(v);
                   out.left[at] += value * left;
                   out.right[at] += value * right;
                   out.send[at] += value * send;
               });
}

void normalise(Samples& samples, float peak)
{
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, s < 0.0f ? -s : s);
    }
    // Silence has no peak to scale to, and would divide by zero below.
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
    // At least one sample, so the division below is defined even for a length of zero.
    const std::size_t window = static_cast<std::size_t>(std::max(1L, samplesFor(seconds)));
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A running sum of squares: each step adds the newest square and drops the one leaving the
        // window, so the cost does not grow with the window.
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i >= window) {
            sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        }
        loudest = std::max(loudest, sum);
    }
    const double rms = std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window));
    // The floor keeps silence at -180 dB instead of minus infinity. A steady 0.5 over the whole
    // window measures about -6 dB.
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

void levelTo(Samples& samples, double loudness, double playVolume, float maxPeak)
{
    // The play volume counts as decibels on top of the measured level, so it must be above zero. A
    // sound at -20 dB played at 0.5 is heard at about -26; a target of -18 then needs a gain of
    // about 2.52.
    const double now = loudestLevel(samples, 0.1) + 20.0 * std::log10(playVolume);
    double gain = std::pow(10.0, (loudness - now) / 20.0);
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, s < 0.0f ? -s : s);
    }
    // The peak limit wins over the loudness. A silent buffer does not enter here, so loudest is
    // not zero in the division.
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
        // This pass changes no sample; it only settles the state that the writing pass starts
        // from.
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
    // A fade is cut to the buffer's length, and where the two overlap their factors multiply. The
    // ramps start at 0, so the first and last samples become exactly zero when both fades last at
    // least one sample.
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

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A feedback comb with a damped loop, and an all-pass, on whole-sample delays.
struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float feedback;
    float damp;
    float state = 0.0f;

    Comb(std::size_t length, float fb, float d) : line(length, 0.0f), feedback(fb), damp(d) {}
    float step(float in)
    {
        // The oldest sample is read before its slot is overwritten, so the delay is exactly the
        // line's length. The low-pass sits in the feedback path, so high tones lose more on each
        // trip than low ones. The line must hold at least one sample.
        const float out = line[at];
        state += (out - state) * damp;
        line[at] = in + state * feedback;
        at = at + 1 == line.size() ? 0 : at + 1;
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    float gain;

    AllPass(std::size_t length, float g) : line(length, 0.0f), gain(g) {}
    float step(float in)
    {
        const float delayed = line[at];
        // With a gain of 0.5, a single 1 comes out as -0.5 at once, then as 1, 0.5, 0.25 and so
        // on, one line length apart.
        const float out = delayed - gain * in;
        line[at] = in + gain * delayed;
        at = at + 1 == line.size() ? 0 : at + 1;
        return out;
    }
};

// One side of the room; spread lengthens every delay a little.
struct Room {
    std::vector<Comb> combs;
    std::vector<AllPass> passes;

    explicit Room(std::size_t spread)
    {
        // The combs run side by side on the same input and their sum goes through the all-passes
        // in turn. The lengths differ, about 32 to 37 ms, so that their echoes do not fall
        // together.
        for (std::size_t length : {1557u, 1617u, 1491u, 1422u}) {
            combs.emplace_back(length + spread, 0.8f, 0.45f);
        }
        for (std::size_t length : {556u, 341u}) {
            passes.emplace_back(length + spread / 2, 0.5f);
        }
    }
    float step(float in)
    {
        float sum = 0.0f;
        for (Comb& c : combs) {
            sum += c.step(in);
        }
        for (AllPass& p : passes) {
            sum = p.step(sum);
        }
        return sum;
    }
};

}  // namespace

void highPass(Samples& samples, double cutoffHz, bool loop)
{
    if (samples.empty()) {
        return;
    }
    // y[n] = x[n] - x[n-1] + a y[n-1], with a from the cutoff.
    const double a = 1.0 - 2.0 * kPi * cutoffHz / kSampleRate;
    // For a loop, the sample before the first is the last one. The settling pass ends on that
    // sample again, so only previousOut differs when the writing pass begins.
    double previousIn = loop ? samples.back() : 0.0;
    double previousOut = 0.0;
    if (loop) {
        for (float s : samples) {
            previousOut = s - previousIn + a * previousOut;
            previousIn = s;
        }
    }
    for (float& s : samples) {
        // The input is kept before its slot is overwritten, as the next step needs the unfiltered
        // value.
        const double in = s;
        previousOut = in - previousIn + a * previousOut;
        previousIn = in;
        s = static_cast<float>(previousOut);
    }
}

void centre(Samples& samples)
{
    const std::size_t n = samples.size();
    // Under three samples there is no inner one, and the bump would be zero throughout.
    if (n < 3) {
        return;
    }
    double sum = 0.0;
    for (float s : samples) {
        sum += s;
    }
    // The bump t^2 (1 - t)^2: zero, and flat, at both ends.
    std::vector<double> bump(n);
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n - 1);
        bump[i] = t * t * (1.0 - t) * (1.0 - t);
        total += bump[i];
    }
    if (total <= 0.0) {
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The shares add up to sum, so the total becomes zero up to rounding. With five samples
        // and a sum of 1, the middle one gives up about 0.47, its neighbours about 0.26 each and
        // the ends nothing.
        samples[i] = static_cast<float>(samples[i] - sum * bump[i] / total);
    }
}

void addRoom(Bus& bus, double level)
{
    Room left(0);
    Room right(23);
    const std::size_t n = bus.send.size();
    // The end of the loop first, to fill the room with what it leaves ringing
    // (a few seconds: by then whatever rang before has died away), then the
    // whole loop for the sound that is kept.
    const std::size_t warm = std::min<std::size_t>(n, static_cast<std::size_t>(samplesFor(4.0)));
    for (std::size_t i = n - warm; i < n; ++i) {
        left.step(bus.send[i]);
        right.step(bus.send[i]);
    }
    const auto wet = static_cast<float>(level);
    for (std::size_t i = 0; i < n; ++i) {
        bus.left[i] += left.step(bus.send[i]) * wet;
        bus.right[i] += right.step(bus.send[i]) * wet;
    }
}

void normalise(Stereo& sound, float peak)
{
    float loudest = 0.0f;
    for (const Samples* side : {&sound.left, &sound.right}) {
        for (float s : *side) {
            loudest = std::max(loudest, s < 0.0f ? -s : s);
        }
    }
    if (loudest <= 0.0f) {
        return;
    }
    // One gain for both sides keeps the balance between them.
    const float gain = peak / loudest;
    for (Samples* side : {&sound.left, &sound.right}) {
        for (float& s : *side) {
            s *= gain;
        }
    }
}

}  // namespace assetgen
