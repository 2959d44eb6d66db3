/*
 * Takes the place of offscreen drawing in a build that has none: opening and writing a PNG fail
 * with a message, loading fails, the frame and draw calls do nothing, and no pixels are handed
 * back.
 */
#include "platform/sdl/OffscreenRenderer.h"

namespace varkelo {

struct OffscreenRenderer::Impl {};

OffscreenRenderer::OffscreenRenderer() = default;
OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::open(std::string& error)
{
    error = "offscreen rendering is not available in this build";
    return false;
}

// Fails without touching the error string, so whatever text the caller passes in stays as it was.
bool OffscreenRenderer::loadImage(int, const char*, std::string&)
{
    return false;
}

void OffscreenRenderer::startFrame() {}
void OffscreenRenderer::drawImage(float, float, int, float, float, float, std::uint32_t) {}
void OffscreenRenderer::fillBox(float, float, float, float, float, std::uint32_t) {}
void OffscreenRenderer::finishFrame() {}

std::vector<std::uint8_t> OffscreenRenderer::readPixels() const
{
    return {};
}

bool OffscreenRenderer::writePng(const std::string&, std::string& error) const
{
    error = "offscreen rendering is not available in this build";
    return false;
}

}  // namespace varkelo
