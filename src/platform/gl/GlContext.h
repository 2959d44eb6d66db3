#pragma once

#include <string>

struct SDL_Window;

namespace varkelo {

// Asks SDL for this system's OpenGL: 3.3 core on the desktop
// (GlDesktop.cpp), WebGL2, which is OpenGL ES 3.0, in the browser
// (GlBrowser.cpp).
void requestGlVersion();

// Asks SDL for an OpenGL 3.3 core context without depth or stencil for the
// next window; sRGB-capable when asked. The video subsystem must be up.
void requestGlAttributes(bool srgbFramebuffer);

// True when the current context's default framebuffer stores sRGB.
bool defaultFramebufferIsSrgb();

// An OpenGL 3.3 core context with no display: SDL's offscreen video driver
// (EGL) and a small hidden window that is never shown. Drawing goes to a
// framebuffer object of the caller's.
class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool open(std::string& error);
    void close();
    bool isOpen() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace varkelo
