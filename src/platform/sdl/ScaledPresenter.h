#pragma once

#include <string>

#include "platform/sdl/WindowFit.h"

namespace varkelo {

// Puts the game's square picture, drawn on an sRGB texture, into the
// window's framebuffer at the place fitPicture gives, with black bars
// around it, in one pass. At whole scales every picture pixel becomes a
// block of window pixels. Larger than the picture, only the edges where
// picture pixels meet are blended, and only where one splits a window pixel
// near its middle, so pixel art stays crisp. Smaller than the picture, every
// window pixel is the average of the picture pixels under it (by the share
// of it each covers), so dithers keep an even grain instead of breaking into
// uneven patterns. All blending is in linear light; an sRGB window encodes
// by itself, any other window gets the encoding from the shader.
//
// init, present and shutdown need the OpenGL context current. Each of the
// six variants of the program (whole scale, larger or smaller; sRGB window
// or not) is compiled the first time a picture is presented with it.
class ScaledPresenter {
public:
    ScaledPresenter() = default;
    ~ScaledPresenter() = default;
    ScaledPresenter(const ScaledPresenter&) = delete;
    ScaledPresenter& operator=(const ScaledPresenter&) = delete;

    bool init(std::string& error);
    void shutdown();

    // Into the window's framebuffer (0) or another of the drawable's size.
    void present(unsigned pictureTexture, int pictureSize, int drawableWidth, int drawableHeight,
                 bool windowIsSrgb, unsigned framebuffer = 0);

private:
    struct Program {
        unsigned name = 0;
        int pictureSize = -1;
        int texelsPerPixel = -1;
    };
    static constexpr int kVariants = 6;

    // Compiles one variant's program; false, with the reason, when it fails.
    bool build(int variant, std::string& error);

    bool ready_ = false;
    Program programs_[kVariants];  // 0 until first used
    bool failed_[kVariants] = {};  // would not compile: not tried again
    unsigned vertexArray_ = 0;
};

}  // namespace varkelo
