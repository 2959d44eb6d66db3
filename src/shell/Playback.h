#pragma once

#include <string>

#include "platform/Platform.h"
#include "shell/KeyScript.h"

namespace varkelo {

// How a playback ended, for a caller that says so in its own words (the web
// page): the last frame that ran, and for a checksum that did not match, the
// message naming its frame.
struct PlaybackEnd {
    int frame = 0;
    bool mismatch = false;
    std::string message;
};

// Plays a recording in the window at normal speed with its sound. The game
// sees only the recorded keys; of the real keyboard only Escape (stop), F
// (four game frames to every shown frame while held) and the window's own
// pause (P or Pause, and the window leaving the foreground) count. At every checksum line the state
// is compared, and a mismatch stops the playback with a message naming the frame. Returns the exit
// code: 0 at the end or on Escape, 3 on a mismatch; end, when given, is told how it ended.
int runPlayback(Platform& window, const Recording& recording, PlaybackEnd* end = nullptr);

}  // namespace varkelo
