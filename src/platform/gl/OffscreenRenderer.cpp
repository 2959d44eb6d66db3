/*
 * Draws frames without a window and hands them back as pixels or a PNG file. open() must succeed
 * first, as it sets up the context and then the renderer that draws in it; loadImage() then fills
 * handles, and the drawing calls between startFrame() and finishFrame() go straight to the
 * renderer.
 */
#include "platform/gl/OffscreenRenderer.h"

#include <utility>

#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/picture/PictureFile.h"

namespace varkelo {

namespace {

// Width and height of the target, shared by open() and writePng(), so the PNG size matches the
// pixels read.
constexpr int kFrameSize = 960;

}  // namespace

struct OffscreenRenderer::Impl {
    OffscreenContext context;
    GlRenderer renderer;
};

OffscreenRenderer::OffscreenRenderer() : impl_(std::make_unique<Impl>()) {}

OffscreenRenderer::~OffscreenRenderer()
{
    // The renderer is shut down while its context still exists, as the members are destroyed only
    // after this body.
    if (impl_->context.isOpen()) {
        impl_->renderer.shutdown();
    }
}

bool OffscreenRenderer::open(std::string& error)
{
    if (!impl_->context.open(error)) {
        return false;
    }
    if (!impl_->renderer.init(kFrameSize, kFrameSize, GlRenderer::Target::Offscreen, error)) {
        // A context without a working renderer is closed again, so the destructor does not shut
        // down a renderer that failed to start.
        impl_->context.close();
        return false;
    }
    return true;
}

bool OffscreenRenderer::loadImage(int handle, const char* path, std::string& error)
{
    DecodedPicture picture;
    if (!decodePicture(path, picture, error)) {
        return false;
    }
    // Reached only after a successful decode, so a bad file leaves the handle as it was.
    impl_->renderer.setImage(handle, std::move(picture.rgba), picture.width, picture.height);
    return true;
}

void OffscreenRenderer::startFrame()
{
    impl_->renderer.beginFrame();
}

void OffscreenRenderer::drawImage(float x, float y, int handle, float scaleX, float scaleY,
                                  float angle, std::uint32_t colour)
{
    impl_->renderer.drawImage(x, y, handle, scaleX, scaleY, angle, colour);
}

void OffscreenRenderer::fillBox(float x, float y, float w, float h, float angle,
                                std::uint32_t colour)
{
    impl_->renderer.fillBox(x, y, w, h, angle, colour);
}

void OffscreenRenderer::finishFrame()
{
    impl_->renderer.endFrame();
}

std::vector<std::uint8_t> OffscreenRenderer::readPixels() const
{
    return impl_->renderer.readPixels();
}

bool OffscreenRenderer::writePng(const std::string& path, std::string& error) const
{
    const std::vector<std::uint8_t> pixels = readPixels();
    return writePngFile(path, pixels.data(), kFrameSize, kFrameSize, error);
}

}  // namespace varkelo
