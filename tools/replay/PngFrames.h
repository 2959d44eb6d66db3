#pragma once

#include <memory>
#include <string>

#include "ReplayOptions.h"
#include "platform/headless/HeadlessPlatform.h"

namespace varkelo::replay {

// Whether this build has the offscreen OpenGL renderer that --png draws
// with; a build made without SDL and OpenGL has not.
bool hasPngRenderer();

// Renders the frames of --png-frames with the game's own renderer and writes
// them to --png's folder, as the platform's draw calls come in. nullptr with
// a message when no offscreen target can be made.
std::unique_ptr<DrawObserver> startPngFrames(const Options& options, std::string& error);

}  // namespace varkelo::replay
