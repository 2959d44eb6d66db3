#pragma once

#include <cstdint>
#include <vector>

#include "Noise.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// A stereo sound: the two sides, always of the same length.
struct Stereo {
    Samples left;
    Samples right;
};

// A piece being mixed: the two sides and the echo send, which the room
// (addRoom) turns into reverberation on both sides.
struct Bus {
    Samples left;
    Samples right;
    Samples send;

    explicit Bus(std::size_t length) : left(length, 0.0f), right(length, 0.0f), send(length, 0.0f)
    {
    }
};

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
    // Where the voice stands in a stereo mix: -1 left, 0 centre, 1 right; and
    // the share of it that goes to the room.
    double pan = 0.0;
    double send = 0.0;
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
// The same into a stereo mix, placed by the voice's pan and send.
void renderNote(Bus& out, const Note& note, const Voice& voice, bool wrap = false);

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

// A gentle one-pole high-pass that takes away any offset from zero (pulse
// waves of unequal halves carry one). With loop set the buffer is a loop: the
// filter first runs once round it, so that its state at the start is the one
// the end leaves behind and the seam stays smooth.
void highPass(Samples& samples, double cutoffHz, bool loop);

// Takes what is left of the mean of a one-shot sound away with a smooth bump
// over its whole length that is zero at both ends, so the ends stay silent.
void centre(Samples& samples);

// Reverberation of a looping mix: the send, through a small room of combs and
// all-passes tuned a little apart on each side for width, added to both sides
// at the given level. The room rings round the loop point as the music does.
void addRoom(Bus& bus, double level);

// Scales both sides together so that the louder one's loudest sample is peak.
void normalise(Stereo& sound, float peak);

}  // namespace assetgen
