#pragma once

namespace varkelo {

// Sends everything written to standard error, by this program or the
// libraries under it, to nowhere for as long as it lives. For the audio
// drivers, which report every device they fail to find in lines of their own.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Says on standard error, once in the program's life, that there is no usable
// audio device and the game runs without sound.
void reportNoSound();

}  // namespace varkelo
