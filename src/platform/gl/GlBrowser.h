#pragma once

// The browser's WebGL2, through emscripten's OpenGL ES 3.0 headers, with the
// names of what desktop OpenGL has and ES lacks (see GlCalls.h).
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
