// The music: chord progressions, bass lines, arpeggios, drums and melodies,
// all written out as patterns. Every piece is built so that its last bar leads
// back into its first, and rendered with notes wrapping round the loop point.
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Sequencer.h"
#include "SoundEffects.h"

namespace assetgen {

namespace {

struct Chord {
    int root;  // MIDI note of the bass root
    bool minor;
};

// A bar of bass from a rhythm: '1' root, '8' octave, '5' fifth, '.' rest, '-' hold.
std::string bassBar(const Chord& c, const std::string& rhythm)
{
    static const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                     "F#", "G",  "G#", "A",  "A#", "B"};
    auto name = [&](int midi) {
        return std::string(kNames[midi % 12]) + std::to_string(midi / 12 - 1);
    };
    std::string out;
    for (char r : rhythm) {
        switch (r) {
            case '1':
                out += name(c.root);
                break;
            case '8':
                out += name(c.root + 12);
                break;
            case '5':
                out += name(c.root + 7);
                break;
            case '3':
                out += name(c.root + (c.minor ? 3 : 4));
                break;
            case '-':
                out += "-";
                break;
            default:
                out += ".";
                break;
        }
        out += ' ';
    }
    return out;
}

// A bar of arpeggio: the shape's digits pick chord tones (1 root, 3 third,
// 5 fifth, 8 octave, 0 tenth, '.' rest) above the chord's bass root.
std::string arpBar(const Chord& c, const std::string& shape)
{
    const Chord high = c;
    std::string out;
    for (char s : shape) {
        if (s == '0') {
            Chord tenth = high;
            tenth.root += 12;
            out += bassBar(tenth, "3");
        } else {
            out += bassBar(high, std::string(1, s));
        }
    }
    return out;
}

void chordPad(Sequencer& seq, const Chord& c, int bar, int stepsLong, const Voice& v)
{
    const int third = c.minor ? 3 : 4;
    const int notes[3] = {c.root + 12, c.root + 12 + third, c.root + 19};
    std::string held = "X";
    for (int i = 1; i < stepsLong; ++i) {
        held += " -";
    }
    // Root on the left, fifth on the right, third in the middle: a wide chord.
    const double pans[3] = {-0.55, 0.0, 0.55};
    for (int i = 0; i < 3; ++i) {
        const int n = notes[i];
        Voice placed = v;
        placed.pan = pans[i];
        static const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
        const std::string name = std::string(kNames[n % 12]) + std::to_string(n / 12 - 1);
        std::string pattern = held;
        pattern.replace(0, 1, name);
        seq.melody(pattern, bar, placed, 0, 0.97);
    }
}

// Rounds off the rare peaks above knee so that no sample goes past ceiling:
// below the knee nothing changes, above it the excess is bent smoothly
// towards the ceiling (plain arithmetic, the same everywhere).
float softPeak(float v, float knee, float ceiling)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= knee) {
        return v;
    }
    const float over = magnitude - knee;
    const float bent = knee + over / (1.0f + over / (ceiling - knee));
    return v < 0.0f ? -bent : bent;
}

// The loop's mix made ready: the room added, the fizz taken off the top and
// any offset off the bottom (both round the loop point too), and levelled so
// that the RMS of the whole piece, as one channel, is the music's level; the
// few peaks that would stand above 0.6 are rounded off under 0.9.
Stereo finish(Sequencer& seq, double room = 0.22)
{
    Bus& bus = seq.bus();
    addRoom(bus, room);
    Stereo out{std::move(bus.left), std::move(bus.right)};
    bus.send = Samples();
    for (Samples* side : {&out.left, &out.right}) {
        smoothLoop(*side, 0.55);
        highPass(*side, 20.0, true);
    }
    // Both sides equally loud, whatever the voices' places added up to.
    double squares[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        squares[0] += static_cast<double>(out.left[i]) * out.left[i];
        squares[1] += static_cast<double>(out.right[i]) * out.right[i];
    }
    if (squares[0] > 0.0 && squares[1] > 0.0) {
        const double lean = std::pow(squares[0] / squares[1], 0.25);
        for (float& v : out.left) {
            v = static_cast<float>(v / lean);
        }
        for (float& v : out.right) {
            v = static_cast<float>(v * lean);
        }
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const double mid = 0.5 * (static_cast<double>(out.left[i]) + out.right[i]);
        sum += mid * mid;
    }
    const double rms =
        std::sqrt(sum / static_cast<double>(std::max<std::size_t>(out.left.size(), 1)));
    if (rms <= 0.0) {
        return out;
    }
    const auto gain = static_cast<float>(std::pow(10.0, kMusicLevel / 20.0) / rms);
    for (Samples* side : {&out.left, &out.right}) {
        for (float& v : *side) {
            v = softPeak(v * gain, 0.6f, 0.9f);
        }
    }
    return out;
}

// Named chords (bass roots in the second and third octaves).
constexpr Chord Am{45, true};
constexpr Chord F{41, false};
constexpr Chord C{48, false};
constexpr Chord G{43, false};
constexpr Chord E{40, false};
constexpr Chord Dm{50, true};
constexpr Chord Em{40, true};
constexpr Chord Bb{46, false};

}  // namespace

Stereo titleMusic()
{
    // 90 beats a minute, 24 bars: 64 seconds. Calm and expectant: pads, a bell
    // arpeggio and a slow melody; a second, higher tune over the same chords
    // answers it, then the first comes back and waits on its last chord.
    Sequencer seq(90, 24);
    seq.setLegato(1.0);
    const Chord prog[4] = {Dm, Bb, F, C};
    const Voice pad = padVoice();
    Voice bell = bellVoice();
    bell.volume = 0.11;
    Voice bass = bassVoice();
    bass.volume = 0.3;
    bass.envelope = {0.02, 0.3, 0.7, 0.2};
    for (int bar = 0; bar < 24; ++bar) {
        const Chord& c = prog[bar % 4];
        chordPad(seq, c, bar, 16, pad);
        seq.melody(bassBar(c, bar >= 12 && bar < 20 ? "1 - - - - - 5 - 8 - - - 5 - - -"
                                                    : "1 - - - - - - - 5 - - - 8 - - -"),
                   bar, bass);
        seq.melody(arpBar(c, bar >= 12 && bar < 20 ? "1.5.8.5.1.5.8.0." : "1.5.8.5.0.5.8.5."), bar,
                   bell, 12);
    }
    const Voice lead = softLeadVoice();
    const char* melody[8] = {
        "A4 - - - - - - - F4 - - - D4 - E4 -", "F4 - - - - - - - D4 - F4 - Bb4 - A4 -",
        "A4 - - - - - - - C5 - - - A4 - - -",  "G4 - - - - - - - - - - - E4 - - -",
        "D5 - - - - - - - C5 - - - A4 - F4 -", "Bb4 - - - - - - - A4 - - - F4 - D4 -",
        "C5 - - - - - - - A4 - - - F4 - A4 -", "G4 - - - - - - - - - - - - - - -",
    };
    const char* answer[8] = {
        "F5 - - - - - E5 - D5 - - - A4 - - -", "D5 - - - - - - - F5 - - - Bb5 - - -",
        "A5 - - - - - G5 - F5 - - - C5 - - -", "E5 - - - - - - - G5 - - - - - - -",
        "A5 - - - - - - - F5 - - - D5 - E5 -", "F5 - - - - - - - D5 - - - Bb4 - D5 -",
        "C5 - - - - - - - F5 - - - A5 - - -",  "G5 - - - - - - - E5 - - - C5 - - -",
    };
    for (int i = 0; i < 8; ++i) {
        seq.melody(melody[i], 2 + i, lead);
        seq.melody(answer[i], 12 + i, lead);
    }
    // The first tune's opening again, left to wait over the last bars.
    for (int i = 0; i < 4; ++i) {
        seq.melody(melody[i], 20 + i, lead);
    }
    // Soft ticks keep the time without drums.
    seq.drumBars("H . . . H . . . H . . . H . . H", 0, 24, 0.6);
    return finish(seq);
}

Stereo gameMusic()
{
    // 140 beats a minute, 105 bars: exactly three minutes before it repeats.
    // One piece that builds: an opening hook at full strength (bars 0-7, for
    // the first wave and for the boss's arrival alike), a calmer stretch that
    // gathers pace again (8-23), a driving middle (24-55), a break that
    // gathers itself (56-63), and a last section that climbs a key at a time
    // (64-103) to a turn (104) that leads back to the hook.
    Sequencer seq(140, 105);
    const Chord theme[8] = {Am, F, C, G, Am, F, G, E};
    const Chord bridge[8] = {F, G, Em, Am, Dm, G, C, E};
    const Chord second[8] = {Dm, Am, Bb, F, Dm, Am, G, E};

    const char* calmMelody[8] = {
        "E5 - - - - - - - D5 - C5 - - - - -", "C5 - - - - - - - A4 - - - - - - -",
        "G4 - - - - - - - C5 - - - E5 - - -", "D5 - - - - - - - - - - - - - - -",
        "E5 - - - - - - - G5 - - - A5 - - -", "F5 - - - - - - - E5 - - - C5 - - -",
        "D5 - - - - - - - B4 - - - G4 - - -", "G#4 - - - - - - - B4 - - - - - - -",
    };
    const char* themeMelody[8] = {
        "A4 - - - C5 - E5 - D5 - C5 - B4 - C5 -", "A4 - - - - - . . F4 - A4 - C5 - F5 -",
        "E5 - - - D5 - C5 - G4 - - - C5 - E5 -",  "D5 - - - - - - - B4 - D5 - G5 - - -",
        "A5 - - - G5 - E5 - A5 - - - B5 - C6 -",  "A5 - - - F5 - - - C5 - F5 - A5 - - -",
        "G5 - - - F5 - E5 - D5 - - - B4 - D5 -",  "E5 - - - - - - - G#4 - B4 - D5 - E5 -",
    };
    const char* bridgeMelody[8] = {
        "C5 - F5 - A5 - - - G5 - F5 - E5 - F5 -", "D5 - G5 - B5 - - - A5 - G5 - F5 - G5 -",
        "E5 - - - B4 - E5 - G5 - - - F5 - E5 -",  "A5 - - - - - - - E5 - A5 - C6 - B5 -",
        "A5 - - - F5 - D5 - F5 - A5 - D6 - - -",  "B5 - - - G5 - D5 - G5 - B5 - D6 - - -",
        "C6 - - - G5 - E5 - C5 - E5 - G5 - - -",  "B5 - - - G#5 - - - E5 - - - B4 - - -",
    };
    const char* secondMelody[8] = {
        "D5 - F5 - A5 - . A5 G5 - F5 - E5 - D5 -", "E5 - - - C5 - E5 - A5 - - - G5 - E5 -",
        "F5 - - - D5 - F5 - Bb5 - - - A5 - F5 -",  "A5 - - - - - G5 - F5 - - - C5 - - -",
        "D6 - - - C6 - A5 - F5 - A5 - D6 - - -",   "C6 - - - B5 - A5 - E5 - A5 - C6 - - -",
        "B5 - - - A5 - G5 - D5 - G5 - B5 - D6 -",  "E6 - - - - - - - B5 - G#5 - E5 - D5 -",
    };
    // The break's bell calls and answers over the theme's chords.
    const char* callMelody[8] = {
        "A5 . . E5 . . C5 . . . . . . . . .",   "A5 . . F5 . . C5 . . . . . F5 . A5 .",
        "G5 . . E5 . . C5 . . . . . . . . .",   "B5 . . G5 . . D5 . . . . . G5 . B5 .",
        "C6 . . A5 . . E5 . . . . . . . . .",   "C6 . . A5 . . F5 . . . . . A5 . C6 .",
        "D6 . . B5 . . G5 . . . . . D6 . B5 .", "B5 . . G#5 . . E5 . . . . . . . . .",
    };

    const Voice bass = bassVoice();
    Voice softBass = bassVoice();
    softBass.volume = 0.32;
    softBass.envelope = {0.02, 0.3, 0.7, 0.2};
    const Voice arp = arpVoice();
    Voice highArp = arpVoice();
    highArp.pan = -0.42;
    highArp.volume = 0.06;
    Voice bell = bellVoice();
    bell.volume = 0.1;
    Voice pad = padVoice();
    pad.volume = 0.05;
    Voice calmLead = softLeadVoice();
    const Voice lead = leadVoice();
    Voice harmony = leadVoice();
    harmony.duty = 0.125;
    harmony.volume = 0.1;
    harmony.pan = 0.45;
    Voice callBell = bellVoice();
    callBell.volume = 0.14;
    callBell.send = 0.7;

    const std::string beat = "K . H . S . H K K . H . S . H H";
    const std::string fill = "K . H . S . H K K . S . S S S S";
    const std::string tomFill = "K . H . S . T T M M F F S S S S";
    const std::string drive = "K . H K S . H K K . H K S . H O";
    const std::string driveFill = "K . K . S . T T M . M . F F S S";
    const std::string eighthBass = "1 . 1 8 1 . 1 8 1 . 1 8 5 . 8 .";
    const std::string runningBass = "1 1 8 1 1 8 1 1 5 5 8 5 1 1 8 1";
    const std::string heldBass = "1 - - - - - - - 1 - - - 5 - - -";
    const std::string turnBass = "1 - - - - - - - 5 - - - 8 - - -";

    // One bar of the band on a chord, in a key transpose semitones up.
    struct Bar {
        const std::string* bassRhythm = nullptr;
        const Voice* bassVoice = nullptr;
        bool arps = true;
        bool highArps = false;
        bool pads = false;
        const char* tune = nullptr;
        const Voice* tuneVoice = nullptr;
        bool withHarmony = false;
        const std::string* drums = nullptr;
        double drumVolume = 1.0;
    };
    auto play = [&](const Chord& chord, int bar, int transpose, const Bar& b) {
        Chord c = chord;
        c.root += transpose;
        if (b.bassRhythm != nullptr) {
            seq.melody(bassBar(c, *b.bassRhythm), bar, *b.bassVoice);
        }
        if (b.arps) {
            seq.melody(arpBar(c, "1358358135813585"), bar, arp, 12);
        }
        if (b.highArps) {
            seq.melody(arpBar(c, "8.5.3.1.8.5.3.5."), bar, highArp, 24, 0.5);
        }
        if (b.pads) {
            chordPad(seq, c, bar, 16, pad);
        }
        if (b.tune != nullptr) {
            seq.melody(b.tune, bar, *b.tuneVoice, transpose);
            if (b.withHarmony) {
                seq.melody(b.tune, bar, harmony, transpose - 5);
            }
        }
        if (b.drums != nullptr) {
            seq.drums(*b.drums, bar, b.drumVolume);
        }
    };
    // Eight bars of a section; the last bar may already stand in the next key,
    // so that it leads there.
    auto section = [&](const Chord* chords, const char* const* tune, int from, int transpose,
                       int lastTranspose, Bar b, const std::string* lastDrums) {
        for (int i = 0; i < 8; ++i) {
            Bar one = b;
            one.tune = tune != nullptr ? tune[i] : nullptr;
            if (i == 7 && lastDrums != nullptr) {
                one.drums = lastDrums;
            }
            play(chords[i], from + i, i == 7 ? lastTranspose : transpose, one);
        }
    };

    // The opening hook, the whole band on the theme: the game music starts
    // here both when the first wave comes and when the boss arrives, so it
    // opens at full strength.
    {
        Bar b;
        b.bassRhythm = &eighthBass;
        b.bassVoice = &bass;
        b.pads = true;
        b.highArps = true;
        b.tuneVoice = &lead;
        b.withHarmony = true;
        b.drums = &beat;
        section(theme, themeMelody, 0, 0, 0, b, &tomFill);
        // The crash comes on the second bar, so the turn runs into the
        // first without a jump.
        seq.drums("C . . . . . . . . . . . . . . .", 1, 0.8);
    }
    // Then a calmer stretch: pads, bells and a soft bass under the soft lead.
    {
        Bar b;
        b.bassRhythm = &heldBass;
        b.bassVoice = &softBass;
        b.arps = false;
        b.pads = true;
        for (int i = 8; i < 16; ++i) {
            Bar one = b;
            one.tune = calmMelody[i - 8];
            one.tuneVoice = &calmLead;
            play(theme[i % 8], i, 0, one);
            Chord c = theme[i % 8];
            seq.melody(arpBar(c, "1.5.8.5.0.5.8.5."), i, bell, 12);
            seq.drums("H . . . H . . . H . . . H . . H", i, 0.7);
            seq.drums("K . . . . . . . K . . . . . . .", i, 0.7);
        }
    }
    // Gathering pace: the arpeggio and the beat come in over the bridge's chords.
    {
        const std::string fourKick = "K . H . K . H . K . H . K . H .";
        const std::string halfBeat = "K . H . S . H . K . H . S . H .";
        for (int i = 0; i < 8; ++i) {
            Bar b;
            b.bassRhythm = &eighthBass;
            b.bassVoice = &bass;
            b.pads = true;
            b.drums = i < 4 ? &fourKick : (i < 7 ? &halfBeat : &tomFill);
            b.drumVolume = 0.7 + 0.04 * i;
            b.tune = i >= 4 ? callMelody[i] : nullptr;
            b.tuneVoice = &callBell;
            play(bridge[i], 16 + i, 0, b);
        }
    }
    // The driving middle: the theme, the theme with its harmony, the bridge
    // and a second tune.
    Bar full;
    full.bassRhythm = &eighthBass;
    full.bassVoice = &bass;
    full.tuneVoice = &lead;
    full.drums = &beat;
    section(theme, themeMelody, 24, 0, 0, full, &fill);
    seq.drums("C . . . . . . . . . . . . . . .", 24, 1.0);
    Bar doubled = full;
    doubled.withHarmony = true;
    section(theme, themeMelody, 32, 0, 0, doubled, &tomFill);
    seq.drums("C . . . . . . . . . . . . . . .", 32, 1.0);
    Bar bridged = full;
    bridged.pads = true;
    section(bridge, bridgeMelody, 40, 0, 0, bridged, &fill);
    seq.drums("C . . . . . . . . . . . . . . .", 40, 1.0);
    Bar driven = full;
    driven.drums = &drive;
    driven.highArps = true;
    section(second, secondMelody, 48, 0, 0, driven, &driveFill);
    seq.drums("C . . . . . . . . . . . . . . .", 48, 1.0);

    // The break: bass held, bells calling, the beat thinned to hats and a
    // kick; a rising wash over its last two bars, whose last chord already
    // stands a whole tone up.
    for (int i = 0; i < 8; ++i) {
        Bar b;
        b.bassRhythm = &heldBass;
        b.bassVoice = &softBass;
        b.pads = true;
        b.tune = callMelody[i];
        b.tuneVoice = &callBell;
        play(theme[i], 56 + i, i == 7 ? 2 : 0, b);
        seq.drums(i < 6 ? "H . H . H . H . H . H . H . H ." : "H H H H H H H H H H H H H H H H",
                  56 + i, 0.8);
        seq.drums(i < 7 ? "K . . . . . . . K . . . . . . ." : "S . S . S . S S S S S S S S S S",
                  56 + i, i < 7 ? 0.8 : 0.6);
    }
    {
        Voice wash;
        wash.wave = Wave::Noise;
        wash.volume = 0.07;
        wash.lowpass = 0.3;
        wash.envelope = {3.2, 0.0, 1.0, 0.05};
        wash.send = 0.5;
        wash.pan = 0.2;
        Note n;
        n.start = 62L * 16 * seq.stepSamples();
        n.gate = 2L * 16 * seq.stepSamples() - samplesFor(0.05);
        n.frequency = 1500.0;
        n.endFrequency = 14000.0;
        renderNote(seq.bus(), n, wash, true);
    }

    // The climb: the theme a whole tone up, the bridge there, the theme and
    // the second tune a fourth up, and the theme a fifth up over the running
    // bass; each last bar already in the next key.
    Bar climb = doubled;
    climb.bassRhythm = &runningBass;
    climb.highArps = true;
    climb.drums = &drive;
    section(theme, themeMelody, 64, 2, 2, climb, &tomFill);
    seq.drums("C . . . . . . . . . . . . . . .", 64, 1.0);
    section(bridge, bridgeMelody, 72, 2, 5, climb, &driveFill);
    seq.drums("C . . . . . . . . . . . . . . .", 72, 1.0);
    climb.pads = true;
    section(theme, themeMelody, 80, 5, 5, climb, &tomFill);
    seq.drums("C . . . . . . . C . . . . . . .", 80, 1.0);
    section(second, secondMelody, 88, 5, 7, climb, &driveFill);
    seq.drums("C . . . . . . . . . . . . . . .", 88, 1.0);
    section(theme, themeMelody, 96, 7, 7, climb, &tomFill);
    seq.drums("C . . . . . . . C . . . . . . .", 96, 1.0);
    seq.drums("C . . . . . . . . . . . . . . .", 100, 1.0);

    // The turn: the home key's E major under a falling line, the bass
    // running and the toms rolling down, straight into the hook.
    {
        Bar b;
        b.bassRhythm = &runningBass;
        b.bassVoice = &bass;
        b.pads = true;
        b.highArps = true;
        b.tune = "E6 - - - B5 - - - G#5 - E5 - B4 - D5 -";
        b.tuneVoice = &lead;
        b.drums = &tomFill;
        play(E, 104, 0, b);
    }
    return finish(seq);
}

Stereo clearMusic()
{
    // 140 beats a minute, 36 bars: about 62 seconds. A bright march in C
    // major, a gentler trio in F, and the march again with its horns doubled.
    Sequencer seq(140, 36);
    const Chord prog[14] = {C, F, G, C, Am, F, Dm, G, C, F, G, Am, F, G};
    const Chord trio[8] = {F, C, Dm, Bb, F, C, Bb, G};
    const Voice bass = bassVoice();
    Voice arp = arpVoice();
    arp.volume = 0.07;
    const Voice lead = leadVoice();
    Voice horn = leadVoice();
    horn.duty = 0.5;
    horn.volume = 0.12;
    horn.lowpass = 0.3;
    Voice harmony = leadVoice();
    harmony.duty = 0.125;
    harmony.volume = 0.08;
    harmony.pan = 0.4;
    Voice bell = bellVoice();
    bell.volume = 0.12;
    const char* tune[14] = {
        "C5 - - - E5 - G5 - C6 - - - - - G5 -",   "A5 - - - F5 - A5 - C6 - - - A5 - - -",
        "B5 - - - G5 - B5 - D6 - - - B5 - G5 -",  "C6 - - - - - - - G5 - E5 - G5 - - -",
        "A5 - - - C6 - A5 - E5 - - - A5 - - -",   "F5 - - - A5 - C6 - F6 - - - C6 - - -",
        "D6 - - - A5 - F5 - D5 - F5 - A5 - D6 -", "B5 - - - - - - - G5 - A5 - B5 - D6 -",
        "C6 - - - G5 - E5 - G5 - C6 - E6 - - -",  "F6 - - - C6 - A5 - C6 - F6 - A5 - - -",
        "G5 - - - B5 - D6 - G6 - - - D6 - B5 -",  "C6 - - - A5 - E5 - A5 - C6 - E6 - - -",
        "F6 - - - - - E6 - D6 - - - C6 - A5 -",   "B5 - - - - - - - D6 - - - B5 - G5 -",
    };
    const char* trioTune[8] = {
        "A5 - - - - - G5 - F5 - - - C5 - - -",  "E5 - - - - - - - G5 - - - C6 - - -",
        "D6 - - - C6 - A5 - F5 - - - A5 - - -", "Bb5 - - - - - - - D6 - - - F6 - - -",
        "F6 - - - E6 - C6 - A5 - - - F5 - - -", "G5 - - - - - - - C6 - - - E6 - - -",
        "D6 - - - - - Bb5 - F5 - - - D6 - - -", "B5 - - - - - - - D6 - - - G5 - - -",
    };
    const auto march = [&](int from, bool doubled) {
        for (int i = 0; i < 14; ++i) {
            const Chord& c = prog[i];
            const int bar = from + i;
            seq.melody(bassBar(c, "1 . . 1 5 . 1 . 1 . . 1 8 . 5 ."), bar, bass);
            seq.melody(arpBar(c, "1358135813581358"), bar, arp, 12);
            chordPad(seq, c, bar, 16, horn);
            seq.melody(tune[i], bar, lead);
            if (doubled) {
                seq.melody(tune[i], bar, harmony, -5);
            }
            seq.drums(
                i == 13 ? "K . S . K . S . S S S . S S S S" : "K . H . S . H . K K H . S . H .",
                bar, 0.9);
        }
        seq.drums("C . . . . . . . . . . . . . . .", from + 8, 1.0);
    };
    march(0, false);
    seq.drums("C . . . . . . . . . . . . . . .", 0, 1.0);
    for (int i = 0; i < 8; ++i) {
        const Chord& c = trio[i];
        const int bar = 14 + i;
        seq.melody(bassBar(c, "1 - - - 5 - - - 1 - - - 8 - 5 -"), bar, bass);
        seq.melody(arpBar(c, "1.5.8.5.1.5.8.5."), bar, bell, 12);
        chordPad(seq, c, bar, 16, horn);
        seq.melody(trioTune[i], bar, lead);
        seq.drums(i == 7 ? "K . S . K . S . S S S . S S S S" : "K . H . H . H . K . H . H . H .",
                  bar, 0.7);
    }
    march(22, true);
    seq.drums("C . . . . . . . . . . . . . . .", 22, 1.0);
    return finish(seq);
}

Stereo gameOverMusic()
{
    // 70 beats a minute, 18 bars: about 62 seconds. Slow and sombre in A
    // minor: the lament, again with a bell answering it, then its low
    // closing version that waits on E to begin again.
    Sequencer seq(70, 18);
    seq.setLegato(1.0);
    const Chord prog[6] = {Am, Dm, E, Am, F, E};
    Voice pad = padVoice();
    pad.volume = 0.07;
    Voice bass = bassVoice();
    bass.volume = 0.32;
    bass.envelope = {0.03, 0.4, 0.7, 0.3};
    Voice lead = softLeadVoice();
    lead.wave = Wave::Triangle;
    lead.volume = 0.3;
    lead.lowpass = 1.0;
    Voice bell = bellVoice();
    bell.volume = 0.08;
    const char* tune[6] = {
        "E5 - - - - - - - D5 - C5 - B4 - - -", "A4 - - - - - - - F4 - - - A4 - - -",
        "G#4 - - - - - - - B4 - - - E4 - - -", "A4 - - - - - - - C5 - - - E5 - - -",
        "F5 - - - E5 - - - D5 - - - C5 - - -", "B4 - - - - - - - G#4 - - - - - - -",
    };
    const char* answer[6] = {
        ". . . . A5 - - - . . . . E5 - - -",  ". . . . F5 - - - . . . . D5 - - -",
        ". . . . B5 - - - . . . . G#5 - - -", ". . . . E5 - - - . . . . A5 - - -",
        ". . . . C6 - - - . . . . A5 - - -",  ". . . . G#5 - - - . . . . E5 - - -",
    };
    for (int bar = 0; bar < 18; ++bar) {
        const int i = bar % 6;
        const Chord& c = prog[i];
        chordPad(seq, c, bar, 16, pad);
        seq.melody(bassBar(c, "1 - - - - - - - 1 - - - 5 - - -"), bar, bass);
        seq.melody(tune[i], bar, lead, bar >= 12 ? -12 : 0);
        if (bar >= 6 && bar < 12) {
            seq.melody(answer[i], bar, bell);
        }
        seq.drums("K . . . . . . . K . . . . . . .", bar, 0.5);
    }
    return finish(seq);
}

}  // namespace assetgen
