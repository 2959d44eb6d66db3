/*
 * Sets what the next window asks of OpenGL, tells whether the default framebuffer stores sRGB, and
 * builds a hidden context. Opening goes from video to window to context, as each needs the one
 * before, and closing goes the other way. The three members record how far opening got, so close
 * can also undo a half-finished one.
 */
#include "platform/gl/GlContext.h"

#include "platform/gl/GlCalls.h"

#include <SDL.h>

#include <optional>

namespace varkelo {

void requestGlAttributes(bool srgbFramebuffer)
{
    // The reset has to come before requestGlVersion, or it would wipe the version just asked for.
    SDL_GL_ResetAttributes();
    requestGlVersion();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, srgbFramebuffer ? 1 : 0);
}

bool defaultFramebufferIsSrgb()
{
    // Starts as linear, so a query that writes nothing gives false. Framebuffer 0 stays bound
    // afterwards.
    GLint encoding = GL_LINEAR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                            GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    return glGetError() == GL_NO_ERROR && encoding == GL_SRGB;
}

OffscreenContext::~OffscreenContext()
{
    close();
}

bool OffscreenContext::open(std::string& error)
{
    close();
    // The offscreen driver needs no display; it only applies when video is
    // not running yet. The caller's own choice of driver is put back after.
    std::optional<std::string> previousDriver;
    if (const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        // Copied, because changing the hint may free SDL's string.
        previousDriver = driver;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Put back before the result is looked at, so a failed start restores the caller's choice too.
    if (previousDriver) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, previousDriver->c_str(), SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (started != 0) {
        error = std::string("no offscreen video: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;

    requestGlAttributes(false);
    window_ = SDL_CreateWindow("Varkelo", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        // The message is taken before close, whose own SDL calls could replace it.
        error = std::string("no offscreen window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

void OffscreenContext::close()
{
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // SDL counts the starts of a subsystem, so only a start made here is undone, and video the
    // caller started keeps running. A second close finds nothing to do.
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

}  // namespace varkelo
