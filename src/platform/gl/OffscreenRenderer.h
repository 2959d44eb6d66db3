#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varkelo {

// The game's own OpenGL drawing, on an offscreen 960 x 960 sRGB target with
// no display: what the replay tool uses to write frames as PNG files.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Creates the context and target; false with a message on failure.
    bool open(std::string& error);
    // Decodes the picture under the handle the platform gave it.
    bool loadImage(int handle, const char* path, std::string& error);

    // Same meaning as the platform operations of the same names.
    void startFrame();
    void drawImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                   std::uint32_t colour);
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour);
    void finishFrame();

    // The last finished frame as 8-bit RGBA, rows from the top.
    std::vector<std::uint8_t> readPixels() const;
    bool writePng(const std::string& path, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varkelo
