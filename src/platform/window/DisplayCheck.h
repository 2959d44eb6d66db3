#pragma once

namespace varkelo {

// True when the video driver in use shows nothing on any screen (it draws
// off screen or nowhere) and the environment did not ask for it by name in
// SDL_VIDEODRIVER (requested: that variable's value, or null). Then the game
// would run where no one can see it.
bool isInvisibleFallback(const char* currentDriver, const char* requested);

}  // namespace varkelo
