// The music: chord progressions, bass lines, arpeggios, drums and melodies,
// all written out as patterns. Every piece is built so that its last bar leads
// back into its first, and rendered with notes wrapping round the loop point.
#include "Music.h"

#include <string>
#include <vector>

#include "Sequencer.h"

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
    for (int n : notes) {
        static const char* kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
        const std::string name = std::string(kNames[n % 12]) + std::to_string(n / 12 - 1);
        std::string pattern = held;
        pattern.replace(0, 1, name);
        seq.melody(pattern, bar, v, 0, 0.97);
    }
}

Samples finish(Sequencer& seq)
{
    Samples out = seq.buffer();
    // Takes the fizz off the top of the mix, round the loop point too.
    smoothLoop(out, 0.55);
    normalise(out, 0.8f);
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

Samples titleMusic()
{
    // 90 beats a minute, 12 bars: 32 seconds. Calm and expectant: pads, a bell
    // arpeggio and a slow melody that waits on its last chord.
    Sequencer seq(90, 12);
    seq.setLegato(1.0);
    const Chord prog[4] = {Dm, Bb, F, C};
    const Voice pad = padVoice();
    Voice bell = bellVoice();
    bell.volume = 0.11;
    Voice bass = bassVoice();
    bass.volume = 0.3;
    bass.envelope = {0.02, 0.3, 0.7, 0.2};
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& c = prog[bar % 4];
        chordPad(seq, c, bar, 16, pad);
        seq.melody(bassBar(c, "1 - - - - - - - 5 - - - 8 - - -"), bar, bass);
        seq.melody(arpBar(c, "1.5.8.5.0.5.8.5."), bar, bell, 12);
    }
    const Voice lead = softLeadVoice();
    const char* melody[8] = {
        "A4 - - - - - - - F4 - - - D4 - E4 -", "F4 - - - - - - - D4 - F4 - Bb4 - A4 -",
        "A4 - - - - - - - C5 - - - A4 - - -",  "G4 - - - - - - - - - - - E4 - - -",
        "D5 - - - - - - - C5 - - - A4 - F4 -", "Bb4 - - - - - - - A4 - - - F4 - D4 -",
        "C5 - - - - - - - A4 - - - F4 - A4 -", "G4 - - - - - - - - - - - - - - -",
    };
    for (int i = 0; i < 8; ++i) {
        seq.melody(melody[i], 2 + i, lead);
    }
    // Soft ticks keep the time without drums.
    seq.drumBars("H . . . H . . . H . . . H . . H", 0, 12, 0.6);
    return finish(seq);
}

Samples gameMusic()
{
    // 150 beats a minute, 40 bars: 64 seconds.
    Sequencer seq(150, 40);
    const Chord theme[8] = {Am, F, C, G, Am, F, G, E};
    const Chord bridge[8] = {F, G, Em, Am, Dm, G, C, E};
    const Voice bass = bassVoice();
    const Voice arp = arpVoice();
    const Voice lead = leadVoice();
    Voice harmony = leadVoice();
    harmony.duty = 0.125;
    harmony.volume = 0.1;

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
    const std::string beat = "K . H . S . H K K . H . S . H H";
    const std::string fill = "K . H . S . H K K . S . S S S S";
    const std::string bassRhythm = "1 . 1 8 1 . 1 8 1 . 1 8 5 . 8 .";

    auto section = [&](const Chord* chords, const char* const* tune, int from, bool withTune,
                       bool withHarmony, bool withDrums) {
        for (int i = 0; i < 8; ++i) {
            const int bar = from + i;
            seq.melody(bassBar(chords[i], bassRhythm), bar, bass);
            seq.melody(arpBar(chords[i], "1358358135813585"), bar, arp, 12);
            if (withTune) {
                seq.melody(tune[i], bar, lead);
            }
            if (withHarmony) {
                seq.melody(tune[i], bar, harmony, -5);
            }
            if (withDrums) {
                seq.drums(i == 7 ? fill : beat, bar, 1.0);
            }
        }
    };

    // Theme (0-7), theme with a harmony (8-15), bridge (16-23), a break of
    // arpeggio and hats (24-27), a build-up (28-31) and the theme again
    // (32-39), whose last bar turns back into the first.
    section(theme, themeMelody, 0, true, false, true);
    seq.drums("C . . . . . . . . . . . . . . .", 0, 1.0);
    section(theme, themeMelody, 8, true, true, true);
    section(bridge, bridgeMelody, 16, true, false, true);
    seq.drums("C . . . . . . . . . . . . . . .", 16, 1.0);
    for (int i = 0; i < 4; ++i) {
        const Chord& c = theme[i + 4];
        seq.melody(bassBar(c, "1 - - - - - - - 1 - - - 5 - - -"), 24 + i, bass);
        seq.melody(arpBar(c, "1358358135813585"), 24 + i, arp, 12);
        seq.drums("H . H . H . H . H . H . H . H H", 24 + i, 1.0);
    }
    for (int i = 0; i < 4; ++i) {
        seq.melody(bassBar(theme[i + 4], bassRhythm), 28 + i, bass);
        seq.melody(arpBar(theme[i + 4], "1358358135813585"), 28 + i, arp, 12);
        seq.drums(i == 3 ? fill : "K . H . K . H . K . H . K . H H", 28 + i, 1.0);
    }
    section(theme, themeMelody, 32, true, true, true);
    seq.drums("C . . . . . . . . . . . . . . .", 32, 1.0);
    return finish(seq);
}

Samples clearMusic()
{
    // 140 beats a minute, 14 bars: 24 seconds. A bright march in C major.
    Sequencer seq(140, 14);
    const Chord prog[14] = {C, F, G, C, Am, F, Dm, G, C, F, G, Am, F, G};
    const Voice bass = bassVoice();
    Voice arp = arpVoice();
    arp.volume = 0.07;
    const Voice lead = leadVoice();
    Voice horn = leadVoice();
    horn.duty = 0.5;
    horn.volume = 0.12;
    horn.lowpass = 0.3;
    const char* tune[14] = {
        "C5 - - - E5 - G5 - C6 - - - - - G5 -",   "A5 - - - F5 - A5 - C6 - - - A5 - - -",
        "B5 - - - G5 - B5 - D6 - - - B5 - G5 -",  "C6 - - - - - - - G5 - E5 - G5 - - -",
        "A5 - - - C6 - A5 - E5 - - - A5 - - -",   "F5 - - - A5 - C6 - F6 - - - C6 - - -",
        "D6 - - - A5 - F5 - D5 - F5 - A5 - D6 -", "B5 - - - - - - - G5 - A5 - B5 - D6 -",
        "C6 - - - G5 - E5 - G5 - C6 - E6 - - -",  "F6 - - - C6 - A5 - C6 - F6 - A5 - - -",
        "G5 - - - B5 - D6 - G6 - - - D6 - B5 -",  "C6 - - - A5 - E5 - A5 - C6 - E6 - - -",
        "F6 - - - - - E6 - D6 - - - C6 - A5 -",   "B5 - - - - - - - D6 - - - B5 - G5 -",
    };
    for (int bar = 0; bar < 14; ++bar) {
        const Chord& c = prog[bar];
        seq.melody(bassBar(c, "1 . . 1 5 . 1 . 1 . . 1 8 . 5 ."), bar, bass);
        seq.melody(arpBar(c, "1358135813581358"), bar, arp, 12);
        chordPad(seq, c, bar, 16, horn);
        seq.melody(tune[bar], bar, lead);
        seq.drums(bar == 13 ? "K . S . K . S . S S S . S S S S" : "K . H . S . H . K K H . S . H .",
                  bar, 0.9);
    }
    seq.drums("C . . . . . . . . . . . . . . .", 0, 1.0);
    seq.drums("C . . . . . . . . . . . . . . .", 8, 1.0);
    return finish(seq);
}

Samples gameOverMusic()
{
    // 70 beats a minute, 6 bars: about 20.6 seconds. Slow and sombre in A minor.
    Sequencer seq(70, 6);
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
    const char* tune[6] = {
        "E5 - - - - - - - D5 - C5 - B4 - - -", "A4 - - - - - - - F4 - - - A4 - - -",
        "G#4 - - - - - - - B4 - - - E4 - - -", "A4 - - - - - - - C5 - - - E5 - - -",
        "F5 - - - E5 - - - D5 - - - C5 - - -", "B4 - - - - - - - G#4 - - - - - - -",
    };
    for (int bar = 0; bar < 6; ++bar) {
        const Chord& c = prog[bar];
        chordPad(seq, c, bar, 16, pad);
        seq.melody(bassBar(c, "1 - - - - - - - 1 - - - 5 - - -"), bar, bass);
        seq.melody(tune[bar], bar, lead);
        seq.drums("K . . . . . . . K . . . . . . .", bar, 0.5);
    }
    return finish(seq);
}

}  // namespace assetgen
