#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/Atlas.h"

namespace varkelo {

// The game's drawing on OpenGL 3.3 core, shared by the window and the
// offscreen target.
//
// Pictures are kept decoded in memory and packed onto sRGB atlas pages the
// first time something is drawn after a load. Every draw of a frame becomes
// one quad in a single vertex buffer; quads on the same page in a row become
// one draw call, and boxes sample the white block of whatever page is in use,
// so they never break a run. All blending happens in linear light on an sRGB
// target.
//
// Loading pictures and recording draws need no OpenGL context; init,
// endFrame, readPixels and shutdown need the context current.
class GlRenderer {
public:
    enum class Target {
        Window,     // the context's default framebuffer, which is sRGB
        Offscreen,  // an sRGB framebuffer object of the frame's size
    };

    struct Vertex {
        float x;
        float y;
        float u;
        float v;
        std::uint32_t rgba;  // bytes R, G, B, A in memory
    };

    explicit GlRenderer(int maxPageSize = 4096);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Keeps a copy of a picture (RGBA, 8 bits each, rows from the top) under
    // a handle >= 1; the atlas is rebuilt before the next draw. A handle
    // given again replaces its picture.
    void setImage(int handle, const std::uint8_t* rgba, int width, int height);
    bool hasImage(int handle) const;

    bool init(int width, int height, Target target, std::string& error);
    void shutdown();
    // Where the frames from the next one on are drawn. Offscreen needs the
    // renderer set up with a target of its own (init with Offscreen).
    void setTarget(Target target);
    // The offscreen target's colour texture (sRGB), 0 when there is none.
    unsigned pictureTexture() const { return colourTexture_; }

    // Starts a frame that is cleared to linear (0.1, 0.25, 0.5).
    void beginFrame();
    void drawImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                   std::uint32_t colour);
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour);
    // Clears (when the frame asked for it) and draws everything in call order.
    void endFrame();

    // The offscreen target as 8-bit RGBA, rows from the top.
    std::vector<std::uint8_t> readPixels() const;

    int drawCallsLastFrame() const { return drawCallsLastFrame_; }
    int pageCount() const { return static_cast<int>(layout_.pages.size()); }
    // What the frame has recorded so far (for the benchmark and tests).
    const std::vector<Vertex>& pendingVertices() const { return vertices_; }
    int pendingRuns() const { return static_cast<int>(runs_.size()); }

    // Drops the recorded draws without drawing them.
    void discardFrame();

private:
    struct Picture {
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
    };
    // Where a handle's picture sits, ready for building quads.
    struct Sprite {
        int page = -1;
        float width = 0.0f;
        float height = 0.0f;
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
    };
    struct WhiteTexel {
        float u = 0.0f;
        float v = 0.0f;
    };
    struct Run {
        int page = 0;
        int firstQuad = 0;
        int quadCount = 0;
    };

    void ensureLayout();
    void rebuildLayout();
    void uploadPages();
    void flush();
    void addQuad(int page, float x, float y, float w, float h, float angle, float u0, float v0,
                 float u1, float v1, std::uint32_t colour);

    int maxPageSize_;
    std::vector<Picture> pictures_;  // by handle
    bool layoutStale_ = true;
    bool pagesStale_ = true;
    AtlasLayout layout_;
    std::vector<Sprite> sprites_;    // by handle
    std::vector<WhiteTexel> white_;  // by page

    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    bool clearPending_ = false;
    int drawCallsThisFrame_ = 0;
    int drawCallsLastFrame_ = 0;

    // OpenGL objects; 0 until init.
    bool ready_ = false;
    Target target_ = Target::Window;
    int width_ = 0;
    int height_ = 0;
    unsigned program_ = 0;
    int viewScaleLocation_ = -1;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    int indexQuads_ = 0;
    unsigned framebuffer_ = 0;
    unsigned colourTexture_ = 0;
    std::vector<unsigned> pageTextures_;
};

}  // namespace varkelo
