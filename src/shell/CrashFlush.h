#pragma once

namespace varkelo {

class Recorder;

// Until stopped, a fatal signal makes the recorder write out what it has
// gathered, with the crashing frame's keys and an end line, before the
// program ends as the signal would have ended it; a program that ends through
// exit() finishes the recording. One recorder at a time: the last one given.
void flushOnCrash(Recorder* recorder);
// Stops that for this recorder; nothing when another one is given.
void stopFlushOnCrash(Recorder* recorder);
// Writes out what that recorder has gathered so far, with an end line that
// the run's next line replaces (Recorder::writeOut); nothing without one.
void writeOutRecording();

}  // namespace varkelo
