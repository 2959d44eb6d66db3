/*
 * Turns the draw calls of chosen frames into numbered PNG files. An observer decides at the start
 * of each frame whether to capture it, passes the drawing on to an offscreen renderer while it
 * does, and writes the picture when the frame ends. An image that cannot be loaded or a picture
 * that cannot be written ends the whole process with status 1.
 */
#include "PngFrames.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gl/OffscreenRenderer.h"

namespace varkelo::replay {

namespace {

// Renders the chosen frames with the game's own renderer and writes them out.
class PngWriter final : public DrawObserver {
public:
    explicit PngWriter(const Options& options) : options_(options) {}

    bool open(std::string& error) { return renderer_.open(error); }

    // Done whether or not a frame is being captured, since an image loaded earlier may be drawn in
    // a chosen frame later.
    void imageLoaded(ImageHandle handle, const std::string& path) override
    {
        std::string error;
        if (!renderer_.loadImage(handle, path.c_str(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }
    void frameStarted(int frame) override
    {
        capturing_ = containsFrame(options_.pngFrames, frame);
        if (capturing_) {
            renderer_.startFrame();
        }
    }
    void imageDrawn(float x, float y, ImageHandle image, float scaleX, float scaleY, float angle,
                    std::uint32_t colour) override
    {
        if (capturing_) {
            renderer_.drawImage(x, y, image, scaleX, scaleY, angle, colour);
        }
    }
    void boxFilled(float x, float y, float w, float h, float angle, std::uint32_t colour) override
    {
        if (capturing_) {
            renderer_.fillBox(x, y, w, h, angle, colour);
        }
    }
    void frameFinished(int frame) override
    {
        if (!capturing_) {
            return;
        }
        capturing_ = false;
        renderer_.finishFrame();
        char name[32];
        // Frame 60 becomes /frame-000060.png. Longer numbers widen the name, and even a ten-digit
        // one fits the 32 bytes.
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        std::string error;
        if (!renderer_.writePng(options_.pngDir + name, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }

private:
    OffscreenRenderer renderer_;
    // Only a reference, so the options must outlive the observer.
    const Options& options_;
    bool capturing_ = false;
};

}  // namespace

bool hasPngRenderer()
{
    return true;
}

std::unique_ptr<DrawObserver> startPngFrames(const Options& options, std::string& error)
{
    // The renderer is opened before the observer is handed out; on failure the writer is destroyed
    // here and the message stays in error.
    auto writer = std::make_unique<PngWriter>(options);
    if (!writer->open(error)) {
        return nullptr;
    }
    return writer;
}

}  // namespace varkelo::replay
