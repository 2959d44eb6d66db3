// The sound effects, each a few voices with envelopes and pitch sweeps.
#include "SoundEffects.h"

#include "Sequencer.h"

namespace assetgen {

namespace {

Samples silence(double seconds)
{
    return Samples(static_cast<std::size_t>(samplesFor(seconds)), 0.0f);
}

void tone(Samples& out, double at, double gate, double from, double to, const Voice& v,
          double velocity = 1.0)
{
    Note n;
    n.start = samplesFor(at);
    n.gate = samplesFor(gate);
    n.frequency = from;
    n.endFrequency = to;
    n.velocity = velocity;
    renderNote(out, n, v);
}

Voice pulse(double duty, double volume, Envelope e)
{
    Voice v;
    v.wave = Wave::Pulse;
    v.duty = duty;
    v.volume = volume;
    v.envelope = e;
    return v;
}

Voice of(Wave w, double volume, Envelope e, double lowpass = 1.0)
{
    Voice v;
    v.wave = w;
    v.volume = volume;
    v.envelope = e;
    v.lowpass = lowpass;
    return v;
}

// Where a sound sits in the mix: its loudness in dB above the music (below if
// negative) at the volume the game plays it at, and the peak it must not pass.
struct Level {
    double aboveMusic;
    double playVolume = 1.0;
    float maxPeak = kEffectPeak;
};

// The mix. The alarm, the explosions and the fanfares stand a few dB above the
// music, the hits and clicks about level with it, and the shots, which play
// many times a second, and the reels' tick, heard almost all the time, well
// under it.
constexpr Level kButtonLevel{5.0, 2.0, kDoubledPeak};
constexpr Level kWaveChangeLevel{6.0, 2.0, kDoubledPeak};
constexpr Level kKillLevel{5.0};
constexpr Level kHpLowLevel{4.0};
constexpr Level kLevelUpLevel{4.0};
constexpr Level kSlotWinLevel{4.0};
constexpr Level kTeleportLevel{3.0};
constexpr Level kHitLevel{2.0};
constexpr Level kSlotStopLevel{0.0};
constexpr Level kBulletChangeLevel{-1.0};
constexpr Level kSlotRotateLevel{-7.0};
constexpr Level kEnemyShotLevel{-4.0, 0.5};
constexpr Level kPlayerShotLevel{-9.0, 0.5};

void levelled(Samples& s, Level level)
{
    levelTo(s, kMusicLevel + level.aboveMusic, level.playVolume, level.maxPeak);
}

// A one-shot made ready: the offset that pulse waves leave taken off (a
// gentle high-pass, then the last of the mean), quiet ends, and its level.
Samples finished(Samples s, Level level, double fadeOut = 0.02)
{
    highPass(s, 30.0, false);
    fadeEdges(s, 0.003, fadeOut);
    centre(s);
    levelled(s, level);
    return s;
}

double note(const char* name)
{
    return noteFrequency(parseNote(name));
}

}  // namespace

Samples buttonSound()
{
    Samples s = silence(0.3);
    Voice v = pulse(0.25, 0.5, {0.002, 0.03, 0.1, 0.06});
    v.lowpass = 0.5;
    tone(s, 0.0, 0.05, note("E6"), note("E6"), v);
    tone(s, 0.06, 0.1, note("B6"), note("B6"), v);
    Voice echo = v;
    echo.volume = 0.15;
    tone(s, 0.17, 0.06, note("B6"), note("B6"), echo);
    return finished(s, kButtonLevel, 0.04);
}

Samples hitSound()
{
    Samples s = silence(0.2);
    tone(s, 0.0, 0.12, 2200.0, 600.0, of(Wave::Noise, 0.6, {0.001, 0.12, 0.0, 0.04}, 0.7));
    tone(s, 0.0, 0.15, 220.0, 55.0, pulse(0.5, 0.5, {0.001, 0.15, 0.0, 0.03}));
    return finished(s, kHitLevel, 0.03);
}

Samples killSound()
{
    Samples s = silence(0.6);
    tone(s, 0.0, 0.5, 5000.0, 300.0, of(Wave::Noise, 0.8, {0.001, 0.5, 0.0, 0.08}, 0.6));
    tone(s, 0.0, 0.35, 160.0, 35.0, of(Wave::Triangle, 0.7, {0.001, 0.35, 0.0, 0.05}));
    tone(s, 0.05, 0.2, 900.0, 200.0, of(Wave::MetalNoise, 0.2, {0.001, 0.2, 0.0, 0.05}, 0.5));
    return finished(s, kKillLevel, 0.08);
}

Samples playerShotSound()
{
    // Played every four frames, so it is a texture rather than a report: a
    // short, round pluck that swells in over a few milliseconds, with only a
    // breath of air on top and no bright edge.
    Samples s = silence(0.045);
    tone(s, 0.0, 0.032, 780.0, 420.0, of(Wave::Triangle, 0.6, {0.007, 0.025, 0.0, 0.008}, 0.18));
    tone(s, 0.002, 0.01, 2500.0, 1800.0, of(Wave::Noise, 0.04, {0.004, 0.006, 0.0, 0.004}, 0.1));
    return finished(s, kPlayerShotLevel, 0.012);
}

Samples bulletChangeSound()
{
    Samples s = silence(0.15);
    const Voice v = pulse(0.5, 0.5, {0.001, 0.02, 0.0, 0.01});
    tone(s, 0.0, 0.02, 1400.0, 1400.0, v);
    tone(s, 0.045, 0.025, 2100.0, 2100.0, v);
    tone(s, 0.0, 0.01, 8000.0, 8000.0, of(Wave::Noise, 0.3, {0.0005, 0.01, 0.0, 0.005}));
    return finished(s, kBulletChangeLevel, 0.03);
}

Samples levelUpSound()
{
    Samples s = silence(0.9);
    const char* notes[] = {"C5", "E5", "G5", "C6", "E6", "G6"};
    Voice v = pulse(0.25, 0.4, {0.002, 0.06, 0.5, 0.12});
    v.lowpass = 0.6;
    Voice shimmer = pulse(0.125, 0.15, {0.002, 0.06, 0.4, 0.12});
    for (int i = 0; i < 6; ++i) {
        const double at = 0.07 * i;
        tone(s, at, i == 5 ? 0.3 : 0.06, note(notes[i]), note(notes[i]), v);
        tone(s, at + 0.035, 0.05, note(notes[i]) * 2.0, note(notes[i]) * 2.0, shimmer);
    }
    tone(s, 0.35, 0.4, note("C6"), note("C6"), of(Wave::Triangle, 0.35, {0.01, 0.4, 0.0, 0.1}));
    return finished(s, kLevelUpLevel, 0.1);
}

Samples hpLowSound()
{
    Samples s = silence(0.8);
    Voice v = pulse(0.5, 0.45, {0.003, 0.06, 0.45, 0.02});
    v.lowpass = 0.35;
    for (int i = 0; i < 4; ++i) {
        const double at = 0.2 * i;
        tone(s, at, 0.085, note("A5"), note("A5"), v);
        tone(s, at + 0.1, 0.085, note("E5"), note("E5"), v);
    }
    return finished(s, kHpLowLevel, 0.03);
}

Samples waveChangeSound()
{
    // A short fanfare: two pick-ups and a held major chord.
    Samples s = silence(1.2);
    Voice brass = pulse(0.25, 0.3, {0.01, 0.1, 0.7, 0.15});
    brass.lowpass = 0.35;
    brass.vibratoSemitones = 0.15;
    brass.vibratoDelay = 0.25;
    Voice low = of(Wave::Triangle, 0.45, {0.005, 0.2, 0.7, 0.15});
    tone(s, 0.0, 0.09, note("G4"), note("G4"), brass);
    tone(s, 0.12, 0.09, note("G4"), note("G4"), brass);
    const char* chord[] = {"C5", "E5", "G5", "C6"};
    for (const char* n : chord) {
        tone(s, 0.24, 0.7, note(n), note(n), brass, 0.8);
    }
    tone(s, 0.24, 0.7, note("C3"), note("C3"), low);
    tone(s, 0.24, 0.4, 12000.0, 12000.0, of(Wave::Noise, 0.12, {0.001, 0.4, 0.0, 0.1}));
    return finished(s, kWaveChangeLevel, 0.15);
}

Samples enemyShotSound()
{
    Samples s = silence(0.1);
    Voice body = pulse(0.5, 0.5, {0.001, 0.08, 0.0, 0.015});
    body.lowpass = 0.3;
    tone(s, 0.0, 0.08, 520.0, 180.0, body);
    tone(s, 0.0, 0.03, 3000.0, 1500.0, of(Wave::Noise, 0.2, {0.001, 0.03, 0.0, 0.01}, 0.5));
    return finished(s, kEnemyShotLevel, 0.015);
}

Samples teleportSound()
{
    Samples s = silence(0.3);
    Voice v = pulse(0.15, 0.45, {0.005, 0.25, 0.0, 0.04});
    v.dutySweep = 1.2;
    v.vibratoSemitones = 1.5;
    v.vibratoRate = 30.0;
    v.vibratoDelay = 0.0;
    tone(s, 0.0, 0.25, 250.0, 2400.0, v);
    tone(s, 0.02, 0.22, 500.0, 4800.0, of(Wave::Triangle, 0.25, {0.005, 0.22, 0.0, 0.04}));
    return finished(s, kTeleportLevel, 0.04);
}

Samples slotRotateSound()
{
    // The reels turning: a soft, low wooden tick-tock, six to a loop, with a
    // round body and a hint of a click, rendered round the loop point so it
    // plays on without a seam. It plays almost all the time, so nothing in
    // it is bright or sharp.
    const long length = 22050;  // 0.5 s
    Samples s(static_cast<std::size_t>(length), 0.0f);
    const long tick = length / 6;
    for (int i = 0; i < 6; ++i) {
        const double pitch = i % 2 == 0 ? 520.0 : 460.0;
        Note body;
        // The first tick starts just before the loop point and rings across
        // it, so the seam sits inside a tick, never in a gap.
        body.start = (tick * i + length - 400) % length;
        body.gate = samplesFor(0.018);
        body.frequency = pitch;
        body.endFrequency = pitch * 0.8;
        renderNote(s, body, of(Wave::Triangle, 0.5, {0.0015, 0.018, 0.0, 0.012}, 0.5), true);
        Note click = body;
        click.gate = samplesFor(0.004);
        click.frequency = 2400.0;
        click.endFrequency = 0.0;
        renderNote(s, click, of(Wave::Noise, 0.05, {0.001, 0.004, 0.0, 0.003}, 0.2), true);
    }
    highPass(s, 30.0, true);
    levelled(s, kSlotRotateLevel);
    return s;
}

Samples slotStopSound()
{
    Samples s = silence(0.15);
    tone(s, 0.0, 0.1, 180.0, 60.0, of(Wave::Triangle, 0.8, {0.001, 0.1, 0.0, 0.02}));
    tone(s, 0.0, 0.02, 4000.0, 2000.0, of(Wave::Noise, 0.4, {0.0005, 0.02, 0.0, 0.01}, 0.7));
    tone(s, 0.0, 0.05, 600.0, 300.0, pulse(0.25, 0.25, {0.001, 0.05, 0.0, 0.01}));
    return finished(s, kSlotStopLevel, 0.03);
}

Samples slotWinSound()
{
    Samples s = silence(1.6);
    const char* tune[] = {"C6", "E6", "G6", "C6", "E6", "G6", "C7"};
    Voice v = pulse(0.25, 0.35, {0.002, 0.05, 0.6, 0.08});
    for (int i = 0; i < 7; ++i) {
        const double at = 0.08 * i;
        tone(s, at, i == 6 ? 0.45 : 0.06, note(tune[i]), note(tune[i]), v);
    }
    tone(s, 0.0, 0.56, note("C4"), note("C4"), of(Wave::Triangle, 0.3, {0.01, 0.5, 0.4, 0.1}));
    // Coins: short bright pings falling in a shower.
    Random r(2024);
    Voice coin = pulse(0.5, 0.18, {0.0005, 0.06, 0.0, 0.03});
    for (int i = 0; i < 18; ++i) {
        const double at = 0.3 + 0.055 * i + r.unit() * 0.03;
        const double f = 2600.0 + r.unit() * 1400.0;
        tone(s, at, 0.05, f, f, coin);
        tone(s, at + 0.025, 0.04, f * 1.5, f * 1.5, coin, 0.6);
    }
    return finished(s, kSlotWinLevel, 0.15);
}

}  // namespace assetgen
