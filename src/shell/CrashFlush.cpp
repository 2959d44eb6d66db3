#include "shell/CrashFlush.h"

#include <csignal>
#include <cstdlib>

#include "shell/Recorder.h"
#include "shell/RecordingSystem.h"

namespace varkelo {

namespace {

Recorder* crashRecorder = nullptr;

extern "C" void onFatalSignal(int signal)
{
    Recorder* recorder = crashRecorder;
    crashRecorder = nullptr;
    if (recorder != nullptr) {
        recorder->writeOnCrash(signal);
    }
    // The handler was reset on entry: the signal, raised again, ends the
    // program as it would have without us once this handler returns.
    std::raise(signal);
}

// A program that ends through exit() (a picture or sound that cannot be
// loaded) still closes its recording.
extern "C" void finishOnExit()
{
    if (crashRecorder != nullptr) {
        crashRecorder->finish();
    }
}

}  // namespace

void flushOnCrash(Recorder* recorder)
{
    static const bool finishesOnExit = std::atexit(finishOnExit) == 0;
    (void)finishesOnExit;
    crashRecorder = recorder;
    catchFatalSignals(onFatalSignal);
}

void stopFlushOnCrash(Recorder* recorder)
{
    if (crashRecorder != recorder) {
        return;
    }
    crashRecorder = nullptr;
    restoreFatalSignals();
}

void writeOutRecording()
{
    if (crashRecorder != nullptr) {
        crashRecorder->writeOut();
    }
}

}  // namespace varkelo
