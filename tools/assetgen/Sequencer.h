#pragma once

#include <string>

#include "Synth.h"

namespace assetgen {

// Music written as patterns: one whitespace-separated token per sixteenth step.
// A token is a note name with octave ("A4", "C#5", "Bb3"), "-" to hold the note
// before it, or "." for a rest. Drum patterns use 'K' kick, 'S' snare, 'H'
// closed and 'O' open hi-hat, 'C' crash, 'T', 'M' and 'F' high, middle and
// floor toms, and '.' for a rest. The kit stands across the stereo field as a
// drummer sits behind it.
class Sequencer {
public:
    // A piece of the given length in bars of 16 steps; the tempo must give a
    // whole number of samples per step so the loop is exactly bars long.
    Sequencer(int beatsPerMinute, int bars);

    long stepSamples() const { return stepSamples_; }
    int steps() const { return bars_ * 16; }
    Bus& bus() { return out_; }

    // Renders a pattern starting at the given bar; notes ringing past the end of
    // the piece continue at its start, so the loop's end flows into its start.
    void melody(const std::string& pattern, int bar, const Voice& voice, int transpose = 0,
                double gateFraction = 0.0);
    // The share of a note's steps that its gate stays open when a call gives none.
    void setLegato(double gateFraction) { legato_ = gateFraction; }
    void drums(const std::string& pattern, int bar, double volume);

    // A pattern repeated for several bars.
    void drumBars(const std::string& pattern, int fromBar, int count, double volume);

private:
    int bars_;
    long stepSamples_;
    double legato_ = 0.92;
    Bus out_;
};

// MIDI note number of a name such as "C4" or "F#3"; -1 when it is not a note.
int parseNote(const std::string& token);

// Ready-made voices.
Voice leadVoice();
Voice softLeadVoice();
Voice bassVoice();
Voice arpVoice();
Voice padVoice();
Voice bellVoice();

}  // namespace assetgen
