#pragma once

namespace varkelo::replay {

// From this call on, Ctrl+C (SIGINT, or the console's Ctrl+C and Ctrl+Break
// on Windows) does not end the tool where it stands: it asks for the end,
// which the frame loop takes at the end of a frame, so that the output stops
// after a whole frame and a WAV file holds the sound up to it.
void stopAtFrameEndOnInterrupt();
// True once Ctrl+C was pressed.
bool interruptWasAsked();
// Ends the tool as Ctrl+C ends a program on this system: killed by SIGINT, or
// on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void endAsInterrupted();

}  // namespace varkelo::replay
