#pragma once

#include "platform/Platform.h"
#include "shell/KeyScript.h"

namespace varkelo {

// Plays a recording in the window at normal speed with its sound. The game
// sees only the recorded keys; of the real keyboard only Escape (stop), F
// (four game frames to every shown frame while held) and the window's own
// pause (P or Pause, and the window leaving the foreground) count. At every checksum line the state
// is compared, and a mismatch stops the playback with a message naming the frame. Returns the exit
// code: 0 at the end or on Escape, 3 on a mismatch.
int runPlayback(Platform& window, const Recording& recording);

}  // namespace varkelo
