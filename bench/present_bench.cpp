/*
 * Times OpenGL drawing on an offscreen context, with all setup kept outside the measured loops.
 * One benchmark draws a picture once and then presents it repeatedly into a texture standing in
 * for the window; the other redraws a single layer through the renderer. The context has to be
 * open before the renderer or presenter is initialised, and both are shut down while it still
 * exists.
 */
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/ScaledPresenter.h"

namespace {

constexpr int kPicture = 960;

// The scaled presentation of the game's picture into a window of the given
// height (16:9, fullscreen-like: the picture as tall as the window), with
// the drawing finished each time, next to one full-window layer drawn by the
// renderer (what a backdrop layer costs) for scale.
void BM_ScaledPresent(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    // Integer division rounds down: 743 gives 1320, 1080 gives 1920.
    const int width = height * 16 / 9;
    varkelo::OffscreenContext context;
    std::string error;
    if (!context.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    varkelo::GlRenderer renderer;
    varkelo::ScaledPresenter presenter;
    if (!renderer.init(kPicture, kPicture, varkelo::GlRenderer::Target::Offscreen, error) ||
        !presenter.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.beginFrame();
    renderer.fillBox(0, 0, kPicture, kPicture, 0, 0x336699ffu);
    renderer.endFrame();

    GLuint window = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &window);
    glBindTexture(GL_TEXTURE_2D, window);
    // The null pointer reserves storage without uploading pixels; the texture is only drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, window, 0);
    // Completes the setup work here, so the first measured pass does not pay for it.
    glFinish();
    for (auto _ : state) {
        presenter.present(renderer.pictureTexture(), kPicture, width, height, true, framebuffer);
        // OpenGL calls may return before the drawing is done; without this wait the loop could
        // time little more than queuing commands.
        glFinish();
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &window);
    presenter.shutdown();
    renderer.shutdown();
}
BENCHMARK(BM_ScaledPresent)
    ->ArgName("height")
    ->Arg(743)
    ->Arg(1080)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond);

// The target stays at 960 by 960, 921,600 pixels, while a 2160-high window above has 8,294,400,
// nine times as many.
void BM_FullWindowLayer(benchmark::State& state)
{
    varkelo::OffscreenContext context;
    std::string error;
    if (!context.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    varkelo::GlRenderer renderer;
    if (!renderer.init(kPicture, kPicture, varkelo::GlRenderer::Target::Offscreen, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kPicture) * kPicture * 4, 0x80);
    renderer.setImage(1, rgba.data(), kPicture, kPicture);
    for (auto _ : state) {
        renderer.beginFrame();
        renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
        renderer.endFrame();
        glFinish();
    }
    renderer.shutdown();
}
BENCHMARK(BM_FullWindowLayer)->Unit(benchmark::kMillisecond);

}  // namespace
