/*
 * Turns text patterns into notes in one shared buffer, out_. The constructor fixes the samples per
 * step and sizes the buffer; melody() and drums() then split a pattern into tokens, work out each
 * start sample from the bar and the token's position, and pass a Note and a Voice to renderNote().
 * Parts are laid over one another in the same buffer, which the caller reaches through bus().
 * setLegato() affects only the melody() calls made after it.
 */
#include "Sequencer.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

// A run of spaces or line breaks counts as one gap, so bars can be spaced out for reading. An
// empty pattern gives an empty list, and no token in the list is ever empty.
std::vector<std::string> tokens(const std::string& pattern)
{
    std::istringstream in(pattern);
    std::vector<std::string> list;
    std::string t;
    while (in >> t) {
        list.push_back(t);
    }
    return list;
}

}  // namespace

// Adds twelve per octave, the letter's semitone and any sharp or flat. "C4" gives 12 * 5 + 0 = 60,
// and "Bb3" gives 12 * 4 + 11 - 1 = 58.
int parseNote(const std::string& token)
{
    // This also turns away "-" and ".", which is how melody() passes over holds and rests.
    if (token.size() < 2) {
        return -1;
    }
    // Semitones above C, since octave numbers change at C and not at A; A and B therefore come
    // last in their octave, at 9 and 11.
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = token[0];
    if (letter < 'A' || letter > 'G') {
        return -1;
    }
    int semitone = kLetters[letter - 'A'];
    std::size_t i = 1;
    if (token[i] == '#') {
        ++semitone;
        ++i;
    } else if (token[i] == 'b') {
        --semitone;
        ++i;
    }
    // A sharp or flat may have used up the last character: "A#" has no octave left to read.
    if (i >= token.size()) {
        return -1;
    }
    const int octave = token[i] - '0';
    return 12 * (octave + 1) + semitone;
}

namespace {

long samplesPerStep(int beatsPerMinute)
{
    const long perMinute = 60L * kSampleRate;
    const long stepsPerMinute = 4L * beatsPerMinute;
    // A rounded step would drift from the beat and change the loop's length, so such a tempo is
    // refused. At 44100 samples per second, 150 beats a minute gives 2646000 / 600 = 4410, while
    // 120 would give 5512.5 and throws.
    if (perMinute % stepsPerMinute != 0) {
        throw std::runtime_error("tempo without a whole number of samples per step");
    }
    return perMinute / stepsPerMinute;
}

}  // namespace

// out_ is sized from stepSamples_, so stepSamples_ must stay declared before it in the class. With
// 4410 samples per step, 8 bars take 4410 * 8 * 16 = 564480 samples.
Sequencer::Sequencer(int beatsPerMinute, int bars)
    : bars_(bars),
      stepSamples_(samplesPerStep(beatsPerMinute)),
      out_(static_cast<std::size_t>(stepSamples_ * bars * 16))
{
}

void Sequencer::melody(const std::string& pattern, int bar, const Voice& voice, int transpose,
                       double gateFraction)
{
    if (gateFraction <= 0.0) {
        gateFraction = legato_;
    }
    const std::vector<std::string> list = tokens(pattern);
    const long first = static_cast<long>(bar) * 16;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int note = parseNote(list[i]);
        if (note < 0) {
            continue;
        }
        // Counts the holds after the note without moving i; the loop then meets each "-" itself
        // and skips it as no note. A hold therefore does nothing after a rest, and it cannot reach
        // into the pattern of another call.
        std::size_t length = 1;
        while (i + length < list.size() && list[i + length] == "-") {
            ++length;
        }
        Note n;
        n.start = (first + static_cast<long>(i)) * stepSamples_;
        // With 4410 samples per step, "A4 - -" spans 13230 samples, and the default share of 0.92
        // closes the gate after 12171.
        n.gate = static_cast<long>(static_cast<double>(length * stepSamples_) * gateFraction);
        n.frequency = noteFrequency(note + transpose);
        renderNote(out_, n, voice, true);
    }
}

void Sequencer::drums(const std::string& pattern, int bar, double volume)
{
    const std::vector<std::string> list = tokens(pattern);
    const long first = static_cast<long>(bar) * 16;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long start = (first + static_cast<long>(i)) * stepSamples_;
        // Only the first character of a token counts; a rest or an unknown letter falls through to
        // default and leaves its step silent.
        const char hit = list[i][0];
        // Made afresh for each step, so that a pitch fall or pan set by one hit does not carry
        // over to the next.
        Voice v;
        Note n;
        n.start = start;
        switch (hit) {
            case 'K': {
                v.wave = Wave::Triangle;
                v.volume = 0.9 * volume;
                v.envelope = {0.001, 0.12, 0.0, 0.02};
                n.gate = samplesFor(0.12);
                // The fall from 150 to 42 Hz within the gate gives the kick its thump.
                n.frequency = 150.0;
                n.endFrequency = 42.0;
                renderNote(out_, n, v, true);
                break;
            }
            case 'S': {
                v.wave = Wave::Noise;
                v.volume = 0.35 * volume;
                v.lowpass = 0.6;
                v.envelope = {0.001, 0.14, 0.0, 0.02};
                v.pan = -0.12;
                v.send = 0.35;
                n.gate = samplesFor(0.14);
                n.frequency = 9000.0;
                renderNote(out_, n, v, true);
                // A short falling tone under the noise gives the snare its drum body; it shares
                // the noise's start and pan so that both are heard as one hit.
                Voice body;
                body.wave = Wave::Triangle;
                body.volume = 0.35 * volume;
                body.envelope = {0.001, 0.07, 0.0, 0.01};
                body.pan = -0.12;
                body.send = 0.2;
                Note b = n;
                b.gate = samplesFor(0.07);
                b.frequency = 240.0;
                b.endFrequency = 160.0;
                renderNote(out_, b, body, true);
                break;
            }
            case 'H':
            case 'O': {
                v.wave = Wave::MetalNoise;
                v.volume = 0.12 * volume;
                // The two hats differ only in length and send: the closed one is short and dry,
                // the open one rings about five times as long.
                const double length = hit == 'H' ? 0.03 : 0.16;
                v.envelope = {0.0005, length, 0.0, 0.01};
                v.pan = 0.38;
                v.send = hit == 'H' ? 0.0 : 0.15;
                n.gate = samplesFor(length);
                n.frequency = 14000.0;
                renderNote(out_, n, v, true);
                break;
            }
            case 'C': {
                v.wave = Wave::Noise;
                v.volume = 0.2 * volume;
                v.envelope = {0.001, 0.6, 0.0, 0.05};
                v.pan = -0.35;
                v.send = 0.4;
                n.gate = samplesFor(0.6);
                n.frequency = 12000.0;
                renderNote(out_, n, v, true);
                break;
            }
            case 'T':
            case 'M':
            case 'F': {
                // Toms: a falling triangle with a breath of noise, high on
                // the right, floor on the left.
                const double pitch = hit == 'T' ? 220.0 : (hit == 'M' ? 165.0 : 110.0);
                v.wave = Wave::Triangle;
                v.volume = 0.55 * volume;
                v.envelope = {0.001, 0.16, 0.0, 0.03};
                v.pan = hit == 'T' ? 0.35 : (hit == 'M' ? 0.0 : -0.35);
                v.send = 0.3;
                n.gate = samplesFor(0.16);
                n.frequency = pitch;
                n.endFrequency = pitch * 0.6;
                renderNote(out_, n, v, true);
                // Copied from the tom so that the noise keeps its pan and send.
                Voice skin = v;
                skin.wave = Wave::Noise;
                skin.volume = 0.08 * volume;
                skin.lowpass = 0.4;
                skin.envelope = {0.001, 0.04, 0.0, 0.01};
                Note s = n;
                s.gate = samplesFor(0.04);
                s.frequency = 5000.0;
                // s is a copy of n, so the tom's end pitch, 132 Hz for 'T', must be cleared or the
                // noise would inherit it.
                s.endFrequency = 0.0;
                renderNote(out_, s, skin, true);
                break;
            }
            default:
                break;
        }
    }
}

void Sequencer::drumBars(const std::string& pattern, int fromBar, int count, double volume)
{
    // With fromBar 4 and count 3 this fills bars 4, 5 and 6; a pattern of more than 16 tokens
    // would overlap its own next repeat.
    for (int i = 0; i < count; ++i) {
        drums(pattern, fromBar + i, volume);
    }
}

Voice leadVoice()
{
    Voice v;
    v.wave = Wave::Pulse;
    v.duty = 0.25;
    v.volume = 0.22;
    v.envelope = {0.004, 0.12, 0.65, 0.06};
    v.vibratoSemitones = 0.18;
    v.vibratoRate = 5.5;
    v.vibratoDelay = 0.18;
    v.lowpass = 0.55;
    v.pan = -0.12;
    v.send = 0.3;
    return v;
}

Voice softLeadVoice()
{
    // Vibrato and pan stay those of leadVoice(), so a change to them there is heard here too.
    Voice v = leadVoice();
    v.duty = 0.5;
    v.volume = 0.17;
    v.envelope = {0.03, 0.3, 0.6, 0.25};
    v.lowpass = 0.25;
    v.send = 0.45;
    return v;
}

Voice bassVoice()
{
    Voice v;
    v.wave = Wave::Triangle;
    v.volume = 0.42;
    v.envelope = {0.003, 0.08, 0.8, 0.03};
    return v;
}

Voice arpVoice()
{
    Voice v;
    v.wave = Wave::Pulse;
    v.duty = 0.125;
    v.volume = 0.08;
    v.envelope = {0.002, 0.07, 0.25, 0.04};
    v.lowpass = 0.45;
    // Well to the right, across from the lead and the bell, which both sit left of the middle.
    v.pan = 0.42;
    v.send = 0.25;
    return v;
}

Voice padVoice()
{
    Voice v;
    v.wave = Wave::Saw;
    v.volume = 0.06;
    v.envelope = {0.25, 0.5, 0.7, 0.5};
    // The lowest lowpass value of these voices, with the slowest envelope, to keep the saw wave in
    // the background.
    v.lowpass = 0.08;
    v.vibratoSemitones = 0.08;
    v.vibratoRate = 4.0;
    v.vibratoDelay = 0.0;
    v.send = 0.5;
    return v;
}

Voice bellVoice()
{
    Voice v;
    v.wave = Wave::Triangle;
    v.volume = 0.16;
    v.envelope = {0.002, 0.5, 0.0, 0.1};
    v.pan = -0.35;
    v.send = 0.5;
    return v;
}

}  // namespace assetgen
