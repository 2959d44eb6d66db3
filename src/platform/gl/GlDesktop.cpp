/*
 * Asks SDL for an OpenGL 3.3 core context and gives the renderer a thin layer over epoxy, where
 * each call in gl hands its arguments on unchanged and needs a current context.
 */
#include <SDL.h>

#include "platform/gl/GlCalls.h"
#include "platform/gl/GlContext.h"

namespace varkelo {

// SDL reads these attributes when it creates an OpenGL window and its context, so this has to run
// before both; set later, they do not change a context that already exists.
void requestGlVersion()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

namespace gl {

bool hasExtension(const char* name)
{
    return epoxy_has_gl_extension(name);
}

void enable(GLenum capability)
{
    glEnable(capability);
}

void disable(GLenum capability)
{
    glDisable(capability);
}

void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
{
    glShaderSource(shader, count, strings, lengths);
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void getTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels)
{
    glGetTexImage(target, level, format, type, pixels);
}

void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name,
                                         GLint* value)
{
    glGetFramebufferAttachmentParameteriv(target, attachment, name, value);
}

}  // namespace gl

}  // namespace varkelo
