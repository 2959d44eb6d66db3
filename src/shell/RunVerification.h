#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "shell/KeyScript.h"

namespace varkelo {

// One game of a verified run: from the frame the game scene began to the
// frame it was left (for the clear or game-over scene) or the run ended.
struct PlayedGame {
    std::int32_t score = 0;  // as the game shows it, and the replay tool's state line
    int wave = 0;            // the wave number reached
    bool bossDefeated = false;
    int kills = 0;
    int frames = 0;  // frames in the game scene
};

// What replaying a recording proved.
struct RunVerdict {
    bool verified = false;
    // A stop was asked for before the end: neither verified nor refused.
    bool interrupted = false;
    // When refused, one line: the first checksum that does not match and its
    // frame, the damaged line, the cut-off end, another version of the game.
    std::string reason;
    Recording recording;  // its header: seed, version, start, end frame
    std::string daily;    // YYYY-MM-DD for a daily run, else empty
    int framesPlayed = 0;
    std::vector<PlayedGame> games;  // in the order they were played
};

// Reads a recording and replays it to its end on the platform, with the
// game's own start-up and frames and the recording's keys, comparing every
// checksum it holds, as the replay tool does. Only a whole recording (one
// that reaches its end line) of this version of the game is verified; a
// daily run's seed must be its date's. The platform must be fresh: the
// game starts up on it; keyboard is the key state its frames read, which the
// recording's keys are set in (HeadlessPlatform::keyboard()). `stop`, when
// given, is looked at every frame.
RunVerdict verifyRecording(const std::string& text, Platform& platform,
                           std::uint8_t keyboard[kKeyCount],
                           const std::atomic<bool>* stop = nullptr);

}  // namespace varkelo
