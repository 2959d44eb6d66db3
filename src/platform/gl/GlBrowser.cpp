// The OpenGL 3.3 calls of the renderer in WebGL2 terms (see GlCalls.h).
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/gl/GlCalls.h"
#include "platform/gl/GlContext.h"

namespace {
// The size of every texture's level 0, for reading it back.
std::unordered_map<GLuint, std::pair<GLsizei, GLsizei>>& textureSizes()
{
    // Shared by the upload, which fills it, and the read-back, which looks sizes up by texture
    // name; built at the first use.
    static std::unordered_map<GLuint, std::pair<GLsizei, GLsizei>> sizes;
    return sizes;
}
}  // namespace

namespace varkelo::gl {

bool hasExtension(const char*)
{
    return false;
}

void enable(GLenum capability)
{
    // ES 3.0 does not know this capability. Passing it on would leave GL_INVALID_ENUM behind,
    // which a later glGetError would report as if its own call had failed.
    if (capability != GL_FRAMEBUFFER_SRGB) {
        glEnable(capability);
    }
}

void disable(GLenum capability)
{
    if (capability != GL_FRAMEBUFFER_SRGB) {
        glDisable(capability);
    }
}

void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
{
    // The pieces are joined first, so that a header or qualifier split between two of them is
    // still found.
    std::string source;
    for (GLsizei i = 0; i < count; ++i) {
        // As in OpenGL, no lengths at all, or a negative one, means the piece ends at its null
        // character.
        if (lengths != nullptr && lengths[i] >= 0) {
            source.append(strings[i], static_cast<std::size_t>(lengths[i]));
        } else {
            source.append(strings[i]);
        }
    }
    const std::string desktop = "#version 330 core\n";
    // Only a header at the very start is replaced; a source that begins otherwise keeps its own.
    // The precision lines are needed because ES fragment shaders have no default precision for
    // floats.
    if (source.compare(0, desktop.size(), desktop) == 0) {
        source.replace(0, desktop.size(),
                       "#version 300 es\nprecision highp float;\nprecision highp int;\n");
    }
    const std::string flat = "noperspective ";
    // After an erase the search goes on from the same place, since the rest of the text has moved
    // up: with a match at 40, the next search also starts at 40.
    for (std::size_t at = source.find(flat); at != std::string::npos; at = source.find(flat, at)) {
        source.erase(at, flat.size());
    }
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels)
{
    // ES 3.0 cannot be asked for a texture's size, so it is noted here under the name bound to the
    // active unit. A new upload to level 0 replaces the old entry.
    if (target == GL_TEXTURE_2D && level == 0) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        textureSizes()[static_cast<GLuint>(bound)] = {width, height};
    }
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// An sRGB texture reads back as the bytes it stores, as glGetTexImage gives.
void getTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const auto size = textureSizes().find(static_cast<GLuint>(bound));
    // With another target, or a texture whose size was never noted, the caller's buffer stays
    // untouched.
    if (target != GL_TEXTURE_2D || size == textureSizes().end()) {
        return;
    }
    // The caller's framebuffer is noted and bound again after the read, so that its next draws do
    // not land in the temporary one.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(bound), level);
    glReadPixels(0, 0, size->second.first, size->second.second, format, type, pixels);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
}

// The canvas stores what it is given: never sRGB.
void getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name,
                                         GLint* value)
{
    // GL_BACK_LEFT stands for GL_BACK where the header lacks it, so defaultFramebufferIsSrgb ends
    // up here and gets false.
    if (attachment == GL_BACK && name == GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) {
        *value = GL_LINEAR;
        return;
    }
    glGetFramebufferAttachmentParameteriv(target, attachment, name, value);
}

}  // namespace varkelo::gl

namespace varkelo {

// WebGL2, which is OpenGL ES 3.0.
void requestGlVersion()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

}  // namespace varkelo
