#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varkelo::replay {

struct ValueSetting {
    std::string name;  // money, level, exp, expToNext, hp, maxHp or bossHp
    int value = 0;
};

// Frames first to last, both included.
struct FrameRange {
    int first = 0;
    int last = 0;
};

struct Options {
    std::string resources;  // empty: the current directory
    unsigned int seed = 1;
    bool seedGiven = false;  // a recording's own seed is used unless --seed is given
    int frames = 600;
    bool framesGiven = false;  // a recording runs to its end frame unless --frames is given
    std::string input;         // empty: no keys; "-": standard input
    bool trace = false;
    bool state = false;
    bool checksums = false;  // the state checksum of every frame, as recordings carry it
    int from = 0;
    int to = -1;  // -1: no upper bound
    std::optional<int> startWave;
    std::vector<ValueSetting> settings;
    std::string pngDir;
    std::vector<FrameRange> pngFrames;
    std::string wavFile;   // empty: no sound is mixed
    std::string wavStems;  // empty: the music and the effects are not written apart
    bool help = false;
};

// Parses the command line; on failure returns false with a one-line message.
// --png-frames is checked against --frames here only when --frames is given
// or there is no --input; else checkPngFrames does it, once a recording's
// length is known.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
// False, with a message, when --png-frames names a frame past options.frames.
bool checkPngFrames(const Options& options, std::string& error);

// "1,60,300-310" -> {1-1, 60-60, 300-310}; frame numbers start at 1.
bool parseFrameList(const std::string& text, std::vector<FrameRange>& frames);
bool containsFrame(const std::vector<FrameRange>& frames, int frame);

const char* usageText();

}  // namespace varkelo::replay
