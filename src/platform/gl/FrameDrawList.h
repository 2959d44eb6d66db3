#pragma once

#include <cstdint>
#include <vector>

namespace varkelo {

class GlRenderer;

// The draws of one frame in call order, kept so that the frame can be drawn
// again: the paused game shows its last picture this way in every frame,
// whatever the window's size is by then.
class FrameDrawList {
public:
    FrameDrawList();

    void clear() { draws_.clear(); }
    void addImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                  std::uint32_t colour);
    void addBox(float x, float y, float w, float h, float angle, std::uint32_t colour);
    void drawAgain(GlRenderer& renderer) const;
    std::size_t size() const { return draws_.size(); }

private:
    struct Draw {
        float x;
        float y;
        float a;  // scale x of a picture, width of a box
        float b;  // scale y of a picture, height of a box
        float angle;
        std::uint32_t colour;
        int handle;  // 0 for a box
    };
    std::vector<Draw> draws_;
};

}  // namespace varkelo
