// The replay tool built without SDL and OpenGL: no renderer, so --png is
// refused on the command line.

#include "PngFrames.h"

namespace varkelo::replay {

bool hasPngRenderer()
{
    return false;
}

std::unique_ptr<DrawObserver> startPngFrames(const Options&, std::string& error)
{
    error = "this build has no OpenGL renderer";
    return nullptr;
}

}  // namespace varkelo::replay
