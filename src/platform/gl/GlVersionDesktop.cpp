/*
 * Asks SDL for an OpenGL 3.3 core profile; the attributes count only for windows and contexts
 * created after this call.
 */
#include <SDL.h>

#include "platform/gl/GlContext.h"

namespace varkelo {

void requestGlVersion()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

}  // namespace varkelo
