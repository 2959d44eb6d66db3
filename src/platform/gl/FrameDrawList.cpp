/*
 * Records a frame's pictures and boxes in one vector and replays them to a renderer in the order
 * they were added. Both kinds share one struct, where handle 0 marks a box, so a picture is kept
 * only with a handle above 0. Replaying changes nothing in the list.
 */
#include "platform/gl/FrameDrawList.h"

#include "platform/gl/GlRenderer.h"

namespace varkelo {

namespace {

// The most draws a frame makes: pictures and boxes together.
constexpr std::size_t kReservedDraws = 8192 + 4096;

}  // namespace

FrameDrawList::FrameDrawList()
{
    // Room for 12288 draws is taken once; clearing keeps it, and a fuller frame still grows the
    // vector.
    draws_.reserve(kReservedDraws);
}

void FrameDrawList::addImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                             std::uint32_t colour)
{
    if (handle > 0) {
        draws_.push_back({x, y, scaleX, scaleY, angle, colour, handle});
    }
}

void FrameDrawList::addBox(float x, float y, float w, float h, float angle, std::uint32_t colour)
{
    draws_.push_back({x, y, w, h, angle, colour, 0});
}

void FrameDrawList::drawAgain(GlRenderer& renderer) const
{
    for (const Draw& draw : draws_) {
        if (draw.handle == 0) {
            renderer.fillBox(draw.x, draw.y, draw.a, draw.b, draw.angle, draw.colour);
        } else {
            renderer.drawImage(draw.x, draw.y, draw.handle, draw.a, draw.b, draw.angle,
                               draw.colour);
        }
    }
}

}  // namespace varkelo
