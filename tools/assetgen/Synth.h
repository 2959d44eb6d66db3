#pragma once

#include <cstdint>
#include <vector>

#include "Noise.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

enum class Wave { Pulse, Triangle, Saw, Noise, MetalNoise };

// Linear attack, exponential-looking decay to the sustain level, linear release.
// Times are in seconds.
struct Envelope {
    double attack = 0.002;
    double decay = 0.08;
    double sustain = 0.7;
    double release = 0.04;
};

struct Voice {
    Wave wave = Wave::Pulse;
    double duty = 0.5;  // pulse width, 0..1
    double volume = 0.5;
    Envelope envelope;
    double vibratoSemitones = 0.0;  // depth of a triangle vibrato
    double vibratoRate = 5.5;       // per second
    double vibratoDelay = 0.15;     // seconds before the vibrato starts
    double dutySweep = 0.0;         // change of the pulse width per second
    double lowpass = 1.0;           // one-pole smoothing, 1 = off, smaller is darker
};

// A single note: its start and gate in samples, the pitch at its start and at
// its end (a glide in between, for sweeps and drums).
struct Note {
    long start = 0;
    long gate = 0;
    double frequency = 440.0;
    double endFrequency = 0.0;  // 0: same as frequency
    double velocity = 1.0;
};

// Frequency of a MIDI note number (69 = A 440 Hz), without any library maths so
// the result is the same everywhere.
double noteFrequency(int midiNote);

// Mixes the note into out. With wrap set, whatever rings past the end of the
// buffer continues from its start: that is how a looping piece lets its last
// notes flow into its first.
void renderNote(Samples& out, const Note& note, const Voice& voice, bool wrap = false);

// Number of samples in the given number of seconds.
long samplesFor(double seconds);

// Scales the buffer so that its loudest sample is at peak (of full scale 1).
void normalise(Samples& samples, float peak);

// The RMS level of the loudest stretch of the given length (a shorter sound
// counts as padded with silence), in dB of full scale.
double loudestLevel(const Samples& samples, double seconds);

// Scales the buffer so that loudestLevel over 100 ms, once the game plays it
// at playVolume, is loudness dB of full scale; the loudest sample (in the
// file) then stays at or below maxPeak, even if that leaves it quieter.
void levelTo(Samples& samples, double loudness, double playVolume, float maxPeak);

// A one-pole low-pass over a looping buffer: the filter first runs once round
// the loop so that its state at the start is the one the end leaves behind.
void smoothLoop(Samples& samples, double coefficient);

// Gentle fades at both ends so a one-shot sound starts and stops without a click.
void fadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds);

}  // namespace assetgen
