#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/atlas/SheetLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// The game's drawing on OpenGL 3.3 core, shared by the window and the
// offscreen target.
//
// Pictures are kept decoded only until they are on their sRGB atlas sheets;
// the sheets are built the first time something is drawn after a load.
// Every draw of a frame becomes quads in a single vertex buffer; quads on
// the same sheet in a row become one draw call, and boxes sample the white
// block of whatever sheet is in use, so they never break a run. All blending
// happens in linear light on an sRGB target.
//
// A large picture is kept on the sheets, and drawn, as the rows of its
// non-empty tiles only: fully transparent tiles take no room and are never
// drawn. Drawn unturned at its own size, its fully opaque tiles are drawn
// without blending (which gives the same result for an opaque tint), in a run
// of their own; turned or scaled, every tile is turned and scaled with the
// picture. Opaque tiles drawn with a white tint
// are copied as they are: the texels are written without going to linear
// light and back, which is what that round trip gives, for less work.
//
// Loading pictures and recording draws need no OpenGL context; init,
// endFrame, readPixels and shutdown need the context current. A picture
// loaded after its sheet was built is put on a new sheet together with the
// others, read back from the old ones; shutdown lets go of every picture,
// and they must be given again before a later init draws them.
//
// This class records the draws into runs and hands them to OpenGL; how a
// picture is kept and cut into tiles is in PictureTiles, where it sits on the
// sheets in SheetLayout, and putting the sheets on the GPU and fetching them
// back in SheetUpload and SheetReadback.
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
        // The tint in linear light, 0..65535, and its alpha.
        std::uint16_t red;
        std::uint16_t green;
        std::uint16_t blue;
        std::uint16_t alpha;
    };

    // Pictures at least this wide and tall are drawn by tiles of this size.
    static constexpr int kTileSize = kPictureTileSize;
    static constexpr int kTiledPictureSize = varkelo::kTiledPictureSize;

    explicit GlRenderer(int maxSheetSize = 4096);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Keeps a copy of a picture (RGBA, 8 bits each, rows from the top) under
    // a handle >= 1 until its atlas sheet is built before the next draw. A
    // handle given again replaces its picture.
    void setImage(int handle, const std::uint8_t* rgba, int width, int height);
    // The same, taking over the caller's texels (width x height x 4 bytes).
    void setImage(int handle, std::vector<std::uint8_t>&& rgba, int width, int height);
    // A picture already kept as the renderer keeps it (see keepPicture).
    void setImage(int handle, KeptPicture&& picture);
    bool hasImage(int handle) const;

    bool init(int width, int height, Target target, std::string& error);
    void shutdown();
    // Where the frames from the next one on are drawn, with the context
    // current. The offscreen target is made the first time it is used (or
    // at init with Offscreen); when it cannot be made, the target stays.
    void setTarget(Target target);
    // The offscreen target's colour texture (sRGB), 0 when there is none.
    unsigned pictureTexture() const { return colourTexture_; }

    // Starts a frame that is cleared to linear (0.1, 0.25, 0.5).
    void beginFrame();
    void drawImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                   std::uint32_t colour)
    {
        if (layoutStale_) [[unlikely]] {
            rebuildLayout();
        }
        if (handle <= 0 || handle >= spriteCount_) {
            return;
        }
        const Sprite& sprite = layout_.sprites[static_cast<std::size_t>(handle)];
        if (sprite.sheet < 0) {
            return;
        }
        if (sprite.tiled) {
            if (angle == 0.0f && scaleX == 1.0f && scaleY == 1.0f) {
                drawTiles(sprite, x, y, colour);
            } else {
                drawTurnedTiles(sprite, x, y, scaleX, scaleY, angle, colour);
            }
            return;
        }
        addQuad(sprite.sheet, RunKind::Blended, x, y, sprite.width * scaleX, sprite.height * scaleY,
                angle, sprite.u0, sprite.v0, sprite.u1, sprite.v1, colour);
    }
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour);
    // Clears (when the frame asked for it) and draws everything in call order.
    void endFrame();

    // The offscreen target as 8-bit RGBA, rows from the top.
    std::vector<std::uint8_t> readPixels() const;

    int drawCallsLastFrame() const { return drawCallsLastFrame_; }
    int sheetCount() const { return static_cast<int>(layout_.atlas.sheets.size()); }
    // What the frame has recorded so far (for the benchmark and tests).
    const Vertex* pendingVertices() const { return vertices_.data(); }
    int pendingQuads() const { return quadCount_; }
    int pendingRuns() const { return static_cast<int>(runs_.size()); }

    // Drops the recorded draws without drawing them.
    void discardFrame();

private:
    enum class RunKind : std::uint8_t {
        Blended,
        Opaque,  // drawn without blending
        Copied,  // drawn without blending, texels written as they are
    };
    struct Run {
        int sheet = 0;
        RunKind kind = RunKind::Blended;
        int firstQuad = 0;
        int quadCount = 0;
    };
    // What a run's quads cover on the target, corners included.
    struct Box {
        float left;
        float top;
        float right;
        float bottom;
    };

    void rebuildLayout();
    void reserveBuffers(int quads);
    bool makeOffscreenTarget(std::string& error);
    void gatherCopiedRuns();
    Box boxOfQuad(int quad) const;
    Box boxOfRun(const Run& run) const;
    bool runsOverlap(const Run& a, const Box& aBox, const Run& b, const Box& bBox) const;
    void flush();
    void growQuads();
    void drawTiles(const Sprite& sprite, float x, float y, std::uint32_t colour);
    void drawTurnedTiles(const Sprite& sprite, float x, float y, float scaleX, float scaleY,
                         float angle, std::uint32_t colour);
    void addCorners(int sheet, RunKind kind, const float (&corners)[8], float u0, float v0,
                    float u1, float v1, std::uint32_t colour);
    std::uint64_t linearColour(std::uint32_t colour)
    {
        if (colour != lastColour_) {
            lastColour_ = colour;
            lastLinear_ = static_cast<std::uint64_t>(linear_[colour >> 24]) |
                          static_cast<std::uint64_t>(linear_[(colour >> 16) & 0xFF]) << 16 |
                          static_cast<std::uint64_t>(linear_[(colour >> 8) & 0xFF]) << 32 |
                          static_cast<std::uint64_t>((colour & 0xFF) * 257) << 48;
        }
        return lastLinear_;
    }
    // Toward zero, as std::trunc, without its slow path on older processors;
    // a float this large is a whole number already.
    static float truncated(float value)
    {
        return std::fabs(value) < 8388608.0f ? static_cast<float>(static_cast<int>(value)) : value;
    }
    // Turns a quad written unturned clockwise on screen (y points down)
    // about its top-left corner.
    [[gnu::noinline]] static void turnQuad(Vertex* v, float angle, float w, float h);
    // The next quad's four corners, in a run of the sheet and kind.
    [[gnu::always_inline]] Vertex* newQuad(int sheet, RunKind kind);
    [[gnu::always_inline]] void addQuad(int sheet, RunKind kind, float x, float y, float w, float h,
                                        float angle, float u0, float v0, float u1, float v1,
                                        std::uint32_t colour);

    int maxSheetSize_;
    std::vector<KeptPicture> pictures_;  // by handle
    bool layoutStale_ = true;
    bool sheetsStale_ = true;
    SheetLayout layout_;
    int spriteCount_ = 0;  // layout_.sprites.size()
    std::uint16_t linear_[256] = {};
    std::uint32_t lastColour_ = 0;
    std::uint64_t lastLinear_ = 0;

    std::vector<Vertex> vertices_;  // room for every quad; quadCount_ of them in use
    int quadCount_ = 0;
    int quadRoom_ = 0;  // how many quads vertices_ holds
    std::vector<Run> runs_;
    std::vector<Box> runBoxes_;  // beside runs_ while the copied runs are gathered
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
    int vertexBufferQuads_ = 0;
    unsigned indexBuffer_ = 0;
    int indexQuads_ = 0;
    bool shortIndices_ = true;
    unsigned framebuffer_ = 0;  // with colourTexture_: the offscreen target, once made
    unsigned colourTexture_ = 0;
    std::vector<unsigned> sheetTextures_;
    // Samples the sheets without turning their texels into linear light; 0
    // when the driver cannot, and copied tiles are drawn as opaque ones.
    unsigned rawSampler_ = 0;
};

inline GlRenderer::Vertex* GlRenderer::newQuad(int sheet, RunKind kind)
{
    if (runs_.empty() || runs_.back().sheet != sheet || runs_.back().kind != kind) {
        runs_.push_back({sheet, kind, quadCount_, 0});
    }
    ++runs_.back().quadCount;
    if (quadCount_ >= quadRoom_) [[unlikely]] {
        growQuads();
    }
    return vertices_.data() + static_cast<std::size_t>(quadCount_++) * 4;
}

inline void GlRenderer::addQuad(int sheet, RunKind kind, float x, float y, float w, float h,
                                float angle, float u0, float v0, float u1, float v1,
                                std::uint32_t colour)
{
    Vertex* v = newQuad(sheet, kind);
    x = truncated(x);
    y = truncated(y);
    const std::uint64_t tint = linearColour(colour);
    const auto r = static_cast<std::uint16_t>(tint);
    const auto g = static_cast<std::uint16_t>(tint >> 16);
    const auto b = static_cast<std::uint16_t>(tint >> 32);
    const auto a = static_cast<std::uint16_t>(tint >> 48);
    v[0] = {x, y, u0, v0, r, g, b, a};
    v[1] = {x + w, y, u1, v0, r, g, b, a};
    v[2] = {x + w, y + h, u1, v1, r, g, b, a};
    v[3] = {x, y + h, u0, v1, r, g, b, a};
    if (angle != 0.0f) [[unlikely]] {
        turnQuad(v, angle, w, h);
    }
}

}  // namespace varkelo
