#pragma once

// The browser build's OpenGL: WebGL2 through emscripten's OpenGL ES 3.0
// headers, under the name the desktop backend includes. Only this include
// folder's build sees it. What the desktop code asks of OpenGL 3.3 that ES 3.0
// lacks is given here in ES terms (src/platform/web/WebGl.cpp):
//  - shaders written for "#version 330 core" are compiled as "#version 300
//    es" with high precision, without the noperspective qualifier (the game
//    draws flat, so perspective-correct is the same thing);
//  - GL_FRAMEBUFFER_SRGB is no switch in ES: writes into an sRGB target
//    always encode, so enabling or disabling it does nothing;
//  - a texture's level 0 is read back through a framebuffer;
//  - no extension is there (epoxy_has_gl_extension says false).

#include <GLES3/gl3.h>

#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT GL_BACK
#endif
#ifndef GL_TEXTURE_SRGB_DECODE_EXT
#define GL_TEXTURE_SRGB_DECODE_EXT 0x8A48
#define GL_SKIP_DECODE_EXT 0x8A4A
#endif

#ifdef __cplusplus
extern "C" {
#endif
int varkeloWebHasGlExtension(const char* name);
void varkeloWebEnable(GLenum capability);
void varkeloWebDisable(GLenum capability);
void varkeloWebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                            const GLint* lengths);
void varkeloWebTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLenum format, GLenum type,
                          const void* pixels);
void varkeloWebGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
void varkeloWebGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name,
                                                   GLint* value);
#ifdef __cplusplus
}
#endif

#define epoxy_has_gl_extension varkeloWebHasGlExtension
#define glEnable varkeloWebEnable
#define glDisable varkeloWebDisable
#define glShaderSource varkeloWebShaderSource
#define glTexImage2D varkeloWebTexImage2D
#define glGetTexImage varkeloWebGetTexImage
#define glGetFramebufferAttachmentParameteriv varkeloWebGetFramebufferAttachmentParameteriv
