#pragma once

// This system's OpenGL header, named by the build (VARKELO_GL_HEADER):
// GlDesktop.h for OpenGL 3.3 through libepoxy, GlBrowser.h for WebGL2.
#include VARKELO_GL_HEADER

namespace varkelo::gl {

// The OpenGL calls whose meaning differs between desktop OpenGL 3.3 and the
// browser's WebGL2 (OpenGL ES 3.0). The renderer makes these through here;
// GlDesktop.cpp passes them straight on, GlBrowser.cpp gives them in ES terms:
//  - shaders written for "#version 330 core" are compiled as "#version 300
//    es" with high precision, without the noperspective qualifier (the game
//    draws flat, so perspective-correct is the same thing);
//  - GL_FRAMEBUFFER_SRGB is no switch in ES: writes into an sRGB target
//    always encode, so enabling or disabling it does nothing;
//  - a texture's level 0 is read back through a framebuffer;
//  - no extension is there.
bool hasExtension(const char* name);
void enable(GLenum capability);
void disable(GLenum capability);
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);
void getTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name,
                                         GLint* value);

}  // namespace varkelo::gl
