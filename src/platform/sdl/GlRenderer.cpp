/*
 * Draws pictures and plain boxes as batched quads through OpenGL, with the pictures gathered on
 * atlas pages. setImage keeps texels in memory, rebuildLayout gives them places, and uploadPages
 * moves them into textures and frees the copies; a later setImage fetches them back before the
 * pages change. Draw calls only record corners and runs of quads that share a page and a kind, and
 * flush sends one GL call per run. layoutStale_ says that places are out of date, pagesStale_ that
 * textures are. init needs a current GL context and comes before any output; a frame then goes
 * from beginFrame through the draws to endFrame.
 */
#include "platform/sdl/GlRenderer.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varkelo {

namespace {

// The start colour of every frame, in linear light.
constexpr float kClearRed = 0.1f;
constexpr float kClearGreen = 0.25f;
constexpr float kClearBlue = 0.5f;

// Enough for the busiest frame the game draws; more only grows the buffers.
constexpr int kReservedQuads = 8192 + 4096 + 512;

// Positions are in target pixels from the top-left corner, and viewScale is 2 / size. At a width
// of 800, x = 0 gives -1, x = 400 gives 0 and x = 800 gives 1; y is turned over because GL counts
// upwards. A flat colour is taken from one corner of each triangle, so the four corners of a quad
// must carry the same colour.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
uniform vec2 viewScale;
noperspective out vec2 fragTexCoord;
flat out vec4 fragColour;

// The tint comes in linear light already; the picture is multiplied by it.
void main()
{
    gl_Position = vec4(position.x * viewScale.x - 1.0, 1.0 - position.y * viewScale.y, 0.0, 1.0);
    fragTexCoord = texCoord;
    fragColour = colour;
}
)";

// The pages are sRGB textures, so the sampler hands over linear light and the product with the
// tint is linear too. Under rawSampler_ the stored bytes arrive undecoded, which suits a plain
// white tint alone.
const char* const kFragmentShader = R"(#version 330 core
noperspective in vec2 fragTexCoord;
flat in vec4 fragColour;
uniform sampler2D atlas;
out vec4 outColour;

void main()
{
    outColour = texture(atlas, fragTexCoord) * fragColour;
}
)";

// An sRGB byte in linear light, as 0..65535.
std::uint16_t linearOfSrgbByte(int byte)
{
    // Sixteen bits keep the dark steps apart: byte 1 becomes 20, byte 10 becomes 199 and byte 255
    // becomes 65535. In eight bits, byte 1 would already round to 0.
    const double c = byte / 255.0;
    const double linear = c < 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return static_cast<std::uint16_t>(std::lround(linear * 65535.0));
}

// The picture's tiles as rectangles of neighbours that are all opaque or all
// partly transparent: runs along each row of tiles, joined with the same run
// of the rows above. Fully transparent tiles are left out. Opaque rectangles
// come first.
template <typename TileRow>
std::vector<TileRow> tileRowsOf(const std::uint8_t* rgba, int width, int height, int tileSize)
{
    // One visible texel is enough to make a tile Mixed, and one texel below full alpha is enough
    // to keep it from being Opaque.
    enum class Kind { Empty, Opaque, Mixed };
    std::vector<TileRow> rects;
    // Indices rather than pointers, since rects may move in memory as it grows. They hold until
    // the final partition, which reorders rects after the last use of them.
    std::vector<std::size_t> open;  // rectangles that reach down to the current row
    std::vector<std::size_t> stillOpen;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Rounded up, so a narrower last tile counts as well: width 130 with tiles of 8 gives 17
    // tiles, the last one 2 texels wide.
    const int tilesAcross = (width + tileSize - 1) / tileSize;
    std::vector<std::uint8_t> anyAlpha(static_cast<std::size_t>(tilesAcross));
    std::vector<std::uint8_t> allAlpha(static_cast<std::size_t>(tilesAcross));
    for (int top = 0; top < height; top += tileSize) {
        const int rows = std::min(tileSize, height - top);
        stillOpen.clear();
        Kind runKind = Kind::Empty;
        TileRow run{};
        // Closes the run in progress. It lengthens a rectangle from the row above if left edge,
        // width and opacity all agree, and otherwise starts a new one. Opaque runs of 24, 24 and
        // 16 texels under each other, in rows of 8, thus give one rectangle of 24 x 16 and one of
        // 16 x 8. With no run in progress it does nothing, so it can be called at any change of
        // kind.
        auto endRun = [&]() {
            if (runKind == Kind::Empty) {
                return;
            }
            runKind = Kind::Empty;
            for (std::size_t index : open) {
                TileRow& above = rects[index];
                if (above.x == run.x && above.width == run.width && above.opaque == run.opaque &&
                    above.y + above.height == run.y) {
                    above.height += run.height;
                    stillOpen.push_back(index);
                    return;
                }
            }
            stillOpen.push_back(rects.size());
            rects.push_back(run);
        };
        // Every tile's alpha values ORed and ANDed together, a texel row at a time.
        std::fill(anyAlpha.begin(), anyAlpha.end(), std::uint8_t{0});
        // 0 and 0xFF are the neutral starting values for OR and AND; they have to be set again for
        // each row of tiles.
        std::fill(allAlpha.begin(), allAlpha.end(), std::uint8_t{0xFF});
        for (int y = top; y < top + rows; ++y) {
            // Points at the fourth byte of the row's first texel, its alpha; steps of 4 then go
            // from alpha to alpha.
            const std::uint8_t* alpha = rgba + stride * static_cast<std::size_t>(y) + 3;
            for (int tile = 0; tile < tilesAcross; ++tile) {
                const int first = tile * tileSize;
                const int last = std::min(first + tileSize, width);
                std::uint8_t any = anyAlpha[static_cast<std::size_t>(tile)];
                std::uint8_t all = allAlpha[static_cast<std::size_t>(tile)];
                // Alphas 0xFF and 0x80 in one tile give any = 0xFF and all = 0x80: visible but not
                // opaque. all stays 0xFF only when each alpha is 0xFF. The loop has no early exit,
                // as the result needs no branch.
                for (int x = first; x < last; ++x) {
                    any |= alpha[static_cast<std::size_t>(x) * 4];
                    all &= alpha[static_cast<std::size_t>(x) * 4];
                }
                anyAlpha[static_cast<std::size_t>(tile)] = any;
                allAlpha[static_cast<std::size_t>(tile)] = all;
            }
        }
        for (int left = 0; left < width; left += tileSize) {
            const int columns = std::min(tileSize, width - left);
            const auto tile = static_cast<std::size_t>(left / tileSize);
            const bool anyVisible = anyAlpha[tile] != 0;
            const bool allOpaque = allAlpha[tile] == 0xFF;
            const Kind kind = !anyVisible ? Kind::Empty : allOpaque ? Kind::Opaque : Kind::Mixed;
            // endRun leaves runKind at Empty, so after a transparent tile no run is in progress
            // and the next visible tile starts a fresh one.
            if (kind != runKind) {
                endRun();
                if (kind != Kind::Empty) {
                    runKind = kind;
                    run = {left, top, 0, rows, kind == Kind::Opaque};
                }
            }
            if (kind != Kind::Empty) {
                run.width += columns;
            }
        }
        // A run that touches the right edge has met no change of kind, so it is closed here before
        // the next row of tiles begins.
        endRun();
        // The rectangles made or lengthened in this row are the ones the next row may join; the
        // old list is cleared at the top of the loop.
        open.swap(stillOpen);
    }
    // With opaque rectangles in front, a drawn picture records its unblended quads together, which
    // keeps the number of runs low.
    std::stable_partition(rects.begin(), rects.end(), [](const TileRow& r) { return r.opaque; });
    return rects;
}

// On success the caller owns the shader. On failure it is already deleted and set to 0, and error
// holds the start of the driver's log, cut to the size of the buffer.
bool compileShader(GLenum type, const char* source, GLuint& shader, std::string& error)
{
    shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(shader);
    shader = 0;
    return false;
}

}  // namespace

// Makes no GL calls, so the object can exist, and take pictures, before there is a context.
// quadRoom_ is the size of vertices_ in quads, four corners each, and growQuads keeps the two in
// step.
GlRenderer::GlRenderer(int maxPageSize) : maxPageSize_(maxPageSize)
{
    vertices_.resize(static_cast<std::size_t>(kReservedQuads) * 4);
    quadRoom_ = kReservedQuads;
    runs_.reserve(256);
    for (int byte = 0; byte < 256; ++byte) {
        linear_[byte] = linearOfSrgbByte(byte);
    }
}

// Releases memory alone. The GL objects are plain names that shutdown() deletes, so that has to be
// called first, while the context is still current.
GlRenderer::~GlRenderer() = default;

// Copies the texels and passes them to the overload below. rgba must point to width x height x 4
// readable bytes, because the length cannot be checked here.
void GlRenderer::setImage(int handle, const std::uint8_t* rgba, int width, int height)
{
    // Tested before the size is worked out, since a negative width would turn into a huge unsigned
    // length.
    if (handle <= 0 || width < 0 || height < 0) {
        return;
    }
    setImage(handle,
             std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4),
             width, height);
}

// Takes over the texels of one picture and replaces what the handle held. A bad handle or a buffer
// of the wrong length leaves everything as it was, the passed vector included. The order matters:
// recorded quads go out first, then the pages are read back, and only then does the picture
// change, because both earlier steps rely on the old layout.
void GlRenderer::setImage(int handle, std::vector<std::uint8_t>&& rgba, int width, int height)
{
    if (handle <= 0 || width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    // Draws already recorded point into the pages as they are: put them on
    // the target first (or drop them when there is nothing to draw on yet).
    if (quadCount_ > 0) {
        if (ready_) {
            flush();
        } else {
            discardFrame();
        }
    }
    // The pages are about to be laid out anew: fetch back what is only on them.
    readBackPictures();
    // The handle is used as the index, so one large handle makes the vector that long. Index 0 is
    // never filled, as handles start at 1.
    if (static_cast<std::size_t>(handle) >= pictures_.size()) {
        pictures_.resize(static_cast<std::size_t>(handle) + 1);
    }
    Picture& picture = pictures_[static_cast<std::size_t>(handle)];
    picture.rgba = std::move(rgba);
    picture.width = width;
    picture.height = height;
    picture.onPage = false;
    picture.tiles.clear();
    // Small pictures keep their full buffer. For a large one the rectangles get offsets in list
    // order: if the first is 24 x 16, it takes 24 * 16 * 4 = 1536 bytes and the second begins at
    // byte 1536.
    if (isTiled(picture)) {
        picture.tiles = tileRowsOf<TileRow>(picture.rgba.data(), width, height, kTileSize);
        // Only the tiles' texels are kept, one rectangle after the other.
        std::size_t offset = 0;
        for (TileRow& row : picture.tiles) {
            row.offset = offset;
            offset +=
                static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height) * 4;
        }
        // A separate buffer of exactly the needed size. Rows have to be copied one at a time, as
        // they lie a full picture width apart in the source but directly after each other here.
        std::vector<std::uint8_t> packed(offset);
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        for (const TileRow& row : picture.tiles) {
            const std::size_t rowBytes = static_cast<std::size_t>(row.width) * 4;
            for (int y = 0; y < row.height; ++y) {
                std::memcpy(packed.data() + row.offset + rowBytes * static_cast<std::size_t>(y),
                            picture.rgba.data() + stride * static_cast<std::size_t>(row.y + y) +
                                static_cast<std::size_t>(row.x) * 4,
                            rowBytes);
            }
        }
        picture.rgba = std::move(packed);
    }
    // The layout is made at the next draw or at endFrame, so loading many pictures in a row costs
    // one layout. Only the first of those calls reads pages back; after it nothing is marked as on
    // a page.
    layoutStale_ = true;
}

bool GlRenderer::hasImage(int handle) const
{
    return handle > 0 && static_cast<std::size_t>(handle) < pictures_.size() &&
           pictures_[static_cast<std::size_t>(handle)].width > 0;
}

// Lets a caller work out how many quads a draw may record. A picture with no tile rectangles
// counts as one quad.
int GlRenderer::quadsOfPicture(int handle) const
{
    if (!hasImage(handle)) {
        return 0;
    }
    const Picture& picture = pictures_[static_cast<std::size_t>(handle)];
    return picture.tiles.empty() ? 1 : static_cast<int>(picture.tiles.size());
}

// Small pictures give 0 even if they are fully opaque, because only tile rectangles have their
// opacity recorded.
int GlRenderer::opaqueQuadsOfPicture(int handle) const
{
    if (!hasImage(handle)) {
        return 0;
    }
    const std::vector<TileRow>& tiles = pictures_[static_cast<std::size_t>(handle)].tiles;
    return static_cast<int>(
        std::count_if(tiles.begin(), tiles.end(), [](const TileRow& row) { return row.opaque; }));
}

// Adds up capacity rather than size, so it shows the memory really held. Pictures whose texels
// have moved to the pages add nothing.
std::size_t GlRenderer::keptPictureBytes() const
{
    std::size_t bytes = 0;
    for (const Picture& picture : pictures_) {
        bytes += picture.rgba.capacity();
    }
    return bytes;
}

// Builds all GL state for a target of the given size. It starts with shutdown(), so it can be
// called again, but pictures whose texels were only on the pages are lost then and must be set
// anew. On failure it returns false with the reason in error, and ready_ stays false.
bool GlRenderer::init(int width, int height, Target target, std::string& error)
{
    shutdown();
    discardFrame();
    width_ = width;
    height_ = height;
    target_ = target;

    // The page limit only ever shrinks to what the driver allows. A layout made for larger pages
    // no longer holds then and is marked for rebuilding.
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (maxTexture > 0 && maxTexture < maxPageSize_) {
        maxPageSize_ = maxTexture;
        layoutStale_ = true;
    }

    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    if (!compileShader(GL_VERTEX_SHADER, kVertexShader, vertexShader, error)) {
        return false;
    }
    if (!compileShader(GL_FRAGMENT_SHADER, kFragmentShader, fragmentShader, error)) {
        glDeleteShader(vertexShader);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader);
    glAttachShader(program_, fragmentShader);
    glLinkProgram(program_);
    // The linked program still holds both shaders, so GL merely marks them here and frees them
    // together with the program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // Uniforms are set on the program in use, hence this call first. Texture unit 0 is the one
    // flush binds the pages to.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
    viewScaleLocation_ = glGetUniformLocation(program_, "viewScale");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array remembers the attribute layout and the index buffer, but not the
    // GL_ARRAY_BUFFER binding, which is why flush binds the vertex buffer again before writing to
    // it.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Four 16-bit values, normalised: 65535 reaches the shader as 1.0. They are read as one block
    // from red onwards, so the colour fields of Vertex must stay next to each other.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, red)));
    // Both buffers are made once at the size the frames need, so that no
    // frame has to give the driver a new one.
    indexQuads_ = 0;
    // Zero counts force reserveBuffers to fill the new, still empty buffers.
    vertexBufferQuads_ = 0;
    // Uses the current size of vertices_, which may have grown before this call. The reserved
    // 12800 quads have 51200 corners, so they fit sixteen-bit indices.
    reserveBuffers(static_cast<int>(vertices_.size() / 4));

    // An sRGB texture as the colour target lets GL blend in linear light and store sRGB bytes. It
    // has a single level, so the maximum level is set to 0 to make it complete.
    if (target_ != Target::Window) {
        glGenTextures(1, &colourTexture_);
        glBindTexture(GL_TEXTURE_2D, colourTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width_, height_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_,
                               0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the sRGB framebuffer object is incomplete";
            // shutdown() returns at once while ready_ is false; setting it first makes it free
            // what has been created so far.
            ready_ = true;
            shutdown();
            return false;
        }
    }

    // This sampler reads the stored sRGB bytes without decoding them. Where the extension is
    // absent rawSampler_ stays 0, and drawTiles then uses the Opaque kind instead of Copied.
    if (epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode")) {
        glGenSamplers(1, &rawSampler_);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // No page textures exist yet, so the first flush has to upload them even if the layout is
    // still good.
    pagesStale_ = true;
    ready_ = true;
    return true;
}

// Makes both GPU buffers large enough for the given number of quads; they never shrink. New
// storage has no corners in it, so flush calls this before it copies them in. The vertex array is
// bound first because the index buffer binding belongs to it, and flush relies on it staying
// bound.
void GlRenderer::reserveBuffers(int quads)
{
    glBindVertexArray(vertexArray_);
    if (quads > vertexBufferQuads_) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(static_cast<std::size_t>(quads) * 4 * sizeof(Vertex)),
                     nullptr, GL_STREAM_DRAW);
        vertexBufferQuads_ = quads;
    }
    // The indices depend on the quad's number alone, so they are written once per size and serve
    // all frames. 16384 quads have 65536 corners, the last one numbered 65535, and still use short
    // indices; one quad more needs wide ones.
    if (quads > indexQuads_) {
        // Sixteen-bit indices while every corner can be named by one.
        shortIndices_ = static_cast<long>(quads) * 4 <= 65536;
        const std::size_t count = static_cast<std::size_t>(quads) * 6;
        std::vector<GLuint> wide;
        std::vector<GLushort> narrow;
        if (shortIndices_) {
            narrow.resize(count);
        } else {
            wide.resize(count);
        }
        for (int quad = 0; quad < quads; ++quad) {
            // Two triangles share the diagonal from corner 0 to corner 2. Quad 2 gives 8, 9, 10
            // and 8, 10, 11.
            const GLuint corner = static_cast<GLuint>(quad) * 4;
            const GLuint corners[6] = {corner, corner + 1, corner + 2,
                                       corner, corner + 2, corner + 3};
            const std::size_t at = static_cast<std::size_t>(quad) * 6;
            for (int k = 0; k < 6; ++k) {
                if (shortIndices_) {
                    narrow[at + static_cast<std::size_t>(k)] = static_cast<GLushort>(corners[k]);
                } else {
                    wide[at + static_cast<std::size_t>(k)] = corners[k];
                }
            }
        }
        if (shortIndices_) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(GLushort)),
                         narrow.data(), GL_STATIC_DRAW);
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(GLuint)),
                         wide.data(), GL_STATIC_DRAW);
        }
        indexQuads_ = quads;
    }
}

// Deletes the GL objects and needs their context to be current. Before a successful init it does
// nothing, so it may be called at any time and more than once.
void GlRenderer::shutdown()
{
    if (!ready_) {
        return;
    }
    // What is only on the pages goes with them.
    for (Picture& picture : pictures_) {
        // These texels exist nowhere else, so the picture is reset and hasImage turns false for
        // it. Pictures still held in memory survive and are uploaded after the next init.
        if (picture.onPage) {
            picture = Picture{};
            layoutStale_ = true;
        }
    }
    if (!pageTextures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());
        pageTextures_.clear();
    }
    // GL ignores the name 0 when deleting, so objects that were never created need no test. The
    // names are set back to 0 for the same reason.
    glDeleteSamplers(1, &rawSampler_);
    rawSampler_ = 0;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colourTexture_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
    framebuffer_ = colourTexture_ = indexBuffer_ = vertexBuffer_ = vertexArray_ = program_ = 0;
    indexQuads_ = 0;
    vertexBufferQuads_ = 0;
    pagesStale_ = true;
    ready_ = false;
}

// Takes effect at the next flush, for quads already recorded too. A request for the offscreen
// target is ignored if init made no framebuffer for it.
void GlRenderer::setTarget(Target target)
{
    if (target == Target::Offscreen && framebuffer_ == 0) {
        return;
    }
    target_ = target;
}

// The clear is only noted here. The first flush carries it out, and if setImage forces a flush in
// the middle of a frame, the second one does not wipe what was drawn.
void GlRenderer::beginFrame()
{
    discardFrame();
    clearPending_ = true;
}

// Forgets the recorded quads but keeps the memory of vertices_ for the next frame.
void GlRenderer::discardFrame()
{
    quadCount_ = 0;
    runs_.clear();
    clearPending_ = false;
    drawCallsThisFrame_ = 0;
}

// A box is a quad whose four corners all point at the same white texel, so the tint alone decides
// its colour. Each page has its own white block, which lets the box use whatever page is in
// progress.
void GlRenderer::fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour)
{
    if (layoutStale_) [[unlikely]] {
        rebuildLayout();
    }
    // Stay on the page of the run in progress, so the box joins it; an
    // opaque box may join a run drawn without blending.
    const int page = runs_.empty() ? 0 : runs_.back().page;
    // The low byte of colour is alpha. After a Blended run an opaque box is blended as well: at
    // full alpha the result is the same and no new run is needed. A Copied run is not joined,
    // since it is drawn without colour conversion.
    const bool opaque =
        !runs_.empty() && runs_.back().kind == RunKind::Opaque && (colour & 0xFF) == 0xFF;
    const WhiteTexel white = white_[static_cast<std::size_t>(page)];
    addQuad(page, opaque ? RunKind::Opaque : RunKind::Blended, x, y, truncated(w), truncated(h),
            angle, white.u, white.v, white.u, white.v, colour);
}

// Draws a tiled picture unscaled and unturned, one quad per rectangle that touches the target. The
// sprite's tiles are the tileCount entries of tileQuads_ from firstTile on, so the layout must be
// up to date when this is called.
void GlRenderer::drawTiles(const Sprite& sprite, float x, float y, std::uint32_t colour)
{
    x = truncated(x);
    y = truncated(y);
    // A tint with less than full alpha makes even opaque tiles see-through, so they are blended.
    // Copied needs the exact value 0xFFFFFFFF, because raw sRGB bytes must not be multiplied by a
    // linear tint.
    const bool opaqueTint = (colour & 0xFF) == 0xFF;
    const RunKind opaqueKind =
        colour == 0xFFFFFFFF && rawSampler_ != 0 ? RunKind::Copied : RunKind::Opaque;
    // Tiles wholly outside the target would draw nothing.
    const float right = width_ > 0 ? static_cast<float>(width_) : 1e30f;
    // Before init the size may still be 0; the huge limit then keeps all tiles instead of dropping
    // them.
    const float bottom = height_ > 0 ? static_cast<float>(height_) : 1e30f;
    const TileQuad* tile = tileQuads_.data() + sprite.firstTile;
    for (int i = 0; i < sprite.tileCount; ++i, ++tile) {
        const float left = x + tile->x;
        const float top = y + tile->y;
        // Tiles that merely touch an edge are skipped too: one 8 wide at -8 ends at 0 and shows
        // nothing, while at -7 one column is visible.
        if (left >= right || top >= bottom || left + tile->width <= 0.0f ||
            top + tile->height <= 0.0f) {
            continue;
        }
        addQuad(tile->page, tile->opaque && opaqueTint ? opaqueKind : RunKind::Blended, x + tile->x,
                y + tile->y, tile->width, tile->height, 0.0f, tile->u0, tile->v0, tile->u1,
                tile->v1, colour);
    }
}

// Scales the picture, then turns it around its top-left corner, which lies at x, y. These tiles
// are all recorded as Blended and none are skipped at the edges of the target.
void GlRenderer::drawTurnedTiles(const Sprite& sprite, float x, float y, float scaleX, float scaleY,
                                 float angle, std::uint32_t colour)
{
    // Every corner is worked out from the picture's own texel position, so
    // neighbouring tiles share their corners exactly and leave no seam.
    x = truncated(x);
    y = truncated(y);
    // Exact values for angle 0 also save two function calls. As y grows downwards, a positive
    // angle turns clockwise: at a quarter turn with scaleX 2, the point (8, 0) lands about 16
    // below the origin.
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    auto corner = [&](float px, float py, float& outX, float& outY) {
        const float across = px * scaleX;
        const float down = py * scaleY;
        outX = x + across * c - down * s;
        outY = y + across * s + down * c;
    };
    const TileQuad* tile = tileQuads_.data() + sprite.firstTile;
    for (int i = 0; i < sprite.tileCount; ++i, ++tile) {
        float corners[8];
        corner(tile->x, tile->y, corners[0], corners[1]);
        corner(tile->x + tile->width, tile->y, corners[2], corners[3]);
        corner(tile->x + tile->width, tile->y + tile->height, corners[4], corners[5]);
        corner(tile->x, tile->y + tile->height, corners[6], corners[7]);
        addCorners(tile->page, RunKind::Blended, corners, tile->u0, tile->v0, tile->u1, tile->v1,
                   colour);
    }
}

// Writes one quad from four finished corners in the order top left, top right, bottom right,
// bottom left. The index pattern and the texture coordinates both depend on that order.
void GlRenderer::addCorners(int page, RunKind kind, const float (&corners)[8], float u0, float v0,
                            float u1, float v1, std::uint32_t colour)
{
    Vertex* v = newQuad(page, kind);
    // The tint comes packed in 64 bits, red in the lowest 16 and alpha in the highest. All corners
    // get the same one, as the flat shader input requires.
    const std::uint64_t tint = linearColour(colour);
    const auto r = static_cast<std::uint16_t>(tint);
    const auto g = static_cast<std::uint16_t>(tint >> 16);
    const auto b = static_cast<std::uint16_t>(tint >> 32);
    const auto a = static_cast<std::uint16_t>(tint >> 48);
    v[0] = {corners[0], corners[1], u0, v0, r, g, b, a};
    v[1] = {corners[2], corners[3], u1, v0, r, g, b, a};
    v[2] = {corners[4], corners[5], u1, v1, r, g, b, a};
    v[3] = {corners[6], corners[7], u0, v1, r, g, b, a};
}

// Turns a quad around its first corner, which stays where it is and must be set already. Only the
// positions of the other three are written. With w = 10, h = 4 and a quarter turn, corner 1 lands
// 10 below the first and corner 3 lands 4 to its left.
void GlRenderer::turnQuad(Vertex* v, float angle, float w, float h)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float acrossX = w * c;
    const float acrossY = w * s;
    const float downX = -h * s;
    const float downY = h * c;
    const float x = v[0].x;
    const float y = v[0].y;
    v[1].x = x + acrossX;
    v[1].y = y + acrossY;
    v[2].x = x + acrossX + downX;
    v[2].y = y + acrossY + downY;
    v[3].x = x + downX;
    v[3].y = y + downY;
}

// Doubling keeps the cost of growth low over many quads. The corners may move, so pointers into
// vertices_ from before the call are no longer valid. The GPU buffers follow in the next flush.
void GlRenderer::growQuads()
{
    vertices_.resize(vertices_.size() * 2);
    quadRoom_ = static_cast<int>(vertices_.size() / 4);
}

// Describes where one atlas entry lies in picture.rgba; a negative tile means the whole picture.
// Rows follow each other without gaps in both cases, so rowLength equals the width.
GlRenderer::EntryTexels GlRenderer::texelsOf(const Picture& picture, int tile)
{
    if (tile < 0) {
        return {picture.width, picture.height, 0, picture.width};
    }
    const TileRow& row = picture.tiles[static_cast<std::size_t>(tile)];
    return {row.width, row.height, row.offset, row.width};
}

// Gives the length picture.rgba has after setImage, worked out without the buffer itself, which
// may have been freed. Offsets grow in list order, so the end of the last rectangle is the end of
// the data. A large picture that is fully transparent has none.
std::size_t GlRenderer::packedBytes(const Picture& picture)
{
    if (!isTiled(picture)) {
        return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
               4;
    }
    if (picture.tiles.empty()) {
        return 0;
    }
    const TileRow& last = picture.tiles.back();
    return last.offset +
           static_cast<std::size_t>(last.width) * static_cast<std::size_t>(last.height) * 4;
}

// Gives all pictures new places and works out the texture coordinates for drawing; it makes no GL
// calls. It must not run while a picture is marked onPage, because readBackPictures finds the
// texels through the entries_ and layout_ that are replaced here. setImage and shutdown see to
// that before they mark the layout as stale.
void GlRenderer::rebuildLayout()
{
    // A tiled picture goes onto the pages as its non-empty tile rectangles
    // alone, each with a border of its own; any other picture as a whole.
    entries_.clear();
    // sizes runs parallel to entries_, so placements[i] is the place of entries_[i].
    std::vector<AtlasSize> sizes;
    for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
        const Picture& picture = pictures_[handle];
        if (isTiled(picture)) {
            for (std::size_t row = 0; row < picture.tiles.size(); ++row) {
                entries_.push_back({static_cast<int>(handle), static_cast<int>(row)});
                sizes.push_back({picture.tiles[row].width, picture.tiles[row].height});
            }
        } else {
            entries_.push_back({static_cast<int>(handle), -1});
            sizes.push_back({picture.width, picture.height});
        }
    }
    layout_ = packAtlas(sizes, maxPageSize_);

    sprites_.assign(pictures_.size(), Sprite{});
    spriteCount_ = static_cast<int>(sprites_.size());
    tileQuads_.clear();
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
        const AtlasPlacement& place = layout_.placements[entry];
        const Picture& picture = pictures_[static_cast<std::size_t>(entries_[entry].handle)];
        Sprite& sprite = sprites_[static_cast<std::size_t>(entries_[entry].handle)];
        // A negative page means that no room was found. The sprite is left unset, and the
        // picture's texels stay in memory.
        if (place.page < 0) {
            continue;
        }
        const AtlasSize page = layout_.pages[static_cast<std::size_t>(place.page)];
        // Texture coordinates are fractions of the page: a picture 32 wide at x = 20 on a page 256
        // wide runs from 20 / 256 = 0.078125 to 52 / 256 = 0.203125. They therefore depend on the
        // page's final size.
        const float pageWidth = static_cast<float>(page.width);
        const float pageHeight = static_cast<float>(page.height);
        sprite.width = static_cast<float>(picture.width);
        sprite.height = static_cast<float>(picture.height);
        if (entries_[entry].tile < 0) {
            sprite.page = place.page;
            sprite.u0 = static_cast<float>(place.x) / pageWidth;
            sprite.v0 = static_cast<float>(place.y) / pageHeight;
            sprite.u1 = static_cast<float>(place.x + picture.width) / pageWidth;
            sprite.v1 = static_cast<float>(place.y + picture.height) / pageHeight;
            continue;
        }
        // A picture's tiles come one after the other; it is drawn when all
        // of them found room.
        const TileRow& row = picture.tiles[static_cast<std::size_t>(entries_[entry].tile)];
        // If the first rectangle has no place, tiled is never set, and the loop below drops the
        // sprite together with any later tiles.
        if (entries_[entry].tile == 0) {
            sprite.tiled = true;
            sprite.firstTile = static_cast<int>(tileQuads_.size());
            sprite.page = place.page;
        }
        tileQuads_.push_back(
            {static_cast<float>(row.x), static_cast<float>(row.y), static_cast<float>(row.width),
             static_cast<float>(row.height), static_cast<float>(place.x) / pageWidth,
             static_cast<float>(place.y) / pageHeight,
             static_cast<float>(place.x + row.width) / pageWidth,
             static_cast<float>(place.y + row.height) / pageHeight, place.page, row.opaque});
        ++sprite.tileCount;
    }
    for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
        Sprite& sprite = sprites_[handle];
        // Drops pictures that would be drawn with holes. A large picture that is wholly
        // transparent has no entries and ends up here as well.
        if (isTiled(pictures_[handle]) &&
            (!sprite.tiled ||
             sprite.tileCount != static_cast<int>(pictures_[handle].tiles.size()))) {
            sprite = Sprite{};
        }
    }
    white_.clear();
    // The middle of the white block is as far as possible from its edges, so nearest sampling
    // finds white there. packAtlas returns at least one page even without pictures, so white_[0]
    // exists for fillBox.
    for (const AtlasSize& page : layout_.pages) {
        const float centre = static_cast<float>(kAtlasWhiteBlock) / 2.0f;
        white_.push_back(
            {centre / static_cast<float>(page.width), centre / static_cast<float>(page.height)});
    }
    layoutStale_ = false;
    // New places make the textures wrong, so the next flush uploads them again.
    pagesStale_ = true;
}

// Copies the texels that live only in textures back into memory, packed just as setImage had left
// them. It needs layout_, entries_ and pageTextures_ as they were at the upload, so it runs before
// any of them changes. Pictures that found no room still have their texels and are passed over.
void GlRenderer::readBackPictures()
{
    bool any = false;
    for (const Picture& picture : pictures_) {
        any = any || picture.onPage;
    }
    if (!any) {
        return;
    }
    for (Picture& picture : pictures_) {
        if (picture.onPage) {
            // The buffer was freed after the upload; it gets its full size back before rows are
            // copied into it.
            picture.rgba.assign(packedBytes(picture), 0);
        }
    }
    std::vector<std::uint8_t> texels;
    for (std::size_t page = 0; page < pageTextures_.size(); ++page) {
        const int pageWidth = layout_.pages[page].width;
        const int pageHeight = layout_.pages[page].height;
        const std::size_t stride = static_cast<std::size_t>(pageWidth) * 4;
        // Each page is fetched once as a whole and its pictures are cut out of it, which takes far
        // fewer transfers than one per picture.
        texels.assign(stride * static_cast<std::size_t>(pageHeight), 0);
        glBindTexture(GL_TEXTURE_2D, pageTextures_[page]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
            Picture& picture = pictures_[static_cast<std::size_t>(entries_[entry].handle)];
            const AtlasPlacement& place = layout_.placements[entry];
            if (!picture.onPage || place.page != static_cast<int>(page)) {
                continue;
            }
            const EntryTexels rect = texelsOf(picture, entries_[entry].tile);
            const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
            for (int row = 0; row < rect.height; ++row) {
                // Only the rectangle itself is copied. Its border on the page repeats edge texels
                // and is made afresh at the next upload.
                std::memcpy(picture.rgba.data() + rect.offset +
                                static_cast<std::size_t>(rect.rowLength) * 4 *
                                    static_cast<std::size_t>(row),
                            texels.data() + stride * static_cast<std::size_t>(place.y + row) +
                                static_cast<std::size_t>(place.x) * 4,
                            rowBytes);
            }
        }
    }
    for (Picture& picture : pictures_) {
        picture.onPage = false;
    }
    pagesStale_ = true;
}

// Replaces all page textures by new ones filled from the pictures in memory, then frees those
// copies. Pictures on the old pages must have been read back first, as the old textures are
// deleted at the start.
void GlRenderer::uploadPages()
{
    if (!pageTextures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());
    }
    pageTextures_.assign(layout_.pages.size(), 0);
    glGenTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());

    // Only the pictures, their borders and the white block are written:
    // nothing ever samples the rest of a page.
    static const std::uint8_t kWhite[kAtlasWhiteBlock * kAtlasWhiteBlock * 4] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::size_t page = 0; page < layout_.pages.size(); ++page) {
        const int pageWidth = layout_.pages[page].width;
        const int pageHeight = layout_.pages[page].height;
        glBindTexture(GL_TEXTURE_2D, pageTextures_[page]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Passing no data reserves the storage and leaves its contents undefined; the calls below
        // fill the parts that get sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, pageWidth, pageHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasWhiteBlock, kAtlasWhiteBlock, GL_RGBA,
                        GL_UNSIGNED_BYTE, kWhite);
        for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
            const AtlasPlacement& place = layout_.placements[entry];
            const Picture& picture = pictures_[static_cast<std::size_t>(entries_[entry].handle)];
            if (place.page != static_cast<int>(page) || picture.onPage) {
                continue;
            }
            const EntryTexels rect = texelsOf(picture, entries_[entry].tile);
            const int w = rect.width;
            const int h = rect.height;
            const std::size_t stride = static_cast<std::size_t>(rect.rowLength) * 4;
            const std::uint8_t* texels = picture.rgba.data() + rect.offset;
            // The height is at least 1 here, because packAtlas gives no place to an empty picture.
            const std::uint8_t* lastRow = texels + stride * static_cast<std::size_t>(h - 1);
            auto put = [&](int x, int y, int width, int height, const std::uint8_t* from) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, place.x + x, place.y + y, width, height, GL_RGBA,
                                GL_UNSIGNED_BYTE, from);
            };
            // The rectangle, then its border: each edge row and column once
            // more outside it, and the corner texels in the corners.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, rect.rowLength);
            put(0, 0, w, h, texels);
            put(0, -1, w, 1, texels);
            put(0, h, w, 1, lastRow);
            // A column is an upload one texel wide. With the unpack row length set, GL steps a
            // full source row between texels, so it picks the first texel of each row. The border
            // means that a sample falling just outside the rectangle still gets the edge colour,
            // not a neighbour's.
            put(-1, 0, 1, h, texels);
            put(w, 0, 1, h, texels + static_cast<std::size_t>(w - 1) * 4);
            put(-1, -1, 1, 1, texels);
            put(w, -1, 1, 1, texels + static_cast<std::size_t>(w - 1) * 4);
            put(-1, h, 1, 1, lastRow);
            put(w, h, 1, 1, lastRow + static_cast<std::size_t>(w - 1) * 4);
            // Back to tightly packed rows, which the white block of the next page expects.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    }
    // What found room lives on the pages now. The decoded pictures were
    // large: give their memory back to the system.
    std::vector<bool> placed(pictures_.size(), true);
    // One rectangle without a place is enough to keep the whole picture in memory, since its
    // texels share one buffer.
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
        if (layout_.placements[entry].page < 0) {
            placed[static_cast<std::size_t>(entries_[entry].handle)] = false;
        }
    }
    for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
        if (pictures_[handle].width > 0 && placed[handle]) {
            // Swapping with an empty vector frees the storage at once; clear() would keep the
            // capacity.
            std::vector<std::uint8_t>().swap(pictures_[handle].rgba);
            pictures_[handle].onPage = true;
        }
    }
    malloc_trim(0);
    pagesStale_ = false;
}

// Sends the recorded quads to the target and empties the record. It expects ready_ to be set and
// the layout to match the quads, and it may run several times in a frame.
void GlRenderer::flush()
{
    if (pagesStale_) {
        uploadPages();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_ == Target::Window ? 0 : framebuffer_);
    glViewport(0, 0, width_, height_);
    // Enabled before the clear, so that the linear clear colour is encoded as sRGB just like the
    // quads.
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (clearPending_) {
        glClearColor(kClearRed, kClearGreen, kClearBlue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        clearPending_ = false;
    }
    if (!runs_.empty()) {
        reserveBuffers(static_cast<int>(vertices_.size() / 4));
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // Copies the used part only; the buffer has room for all of vertices_.
        glBufferSubData(
            GL_ARRAY_BUFFER, 0,
            static_cast<GLsizeiptr>(static_cast<std::size_t>(quadCount_) * 4 * sizeof(Vertex)),
            vertices_.data());
        glUseProgram(program_);
        glUniform2f(viewScaleLocation_, 2.0f / static_cast<float>(width_),
                    2.0f / static_cast<float>(height_));
        // Alpha is blended with its own factors: a source alpha of 0.5 over a target alpha of 1
        // gives 0.5 + 1 * 0.5 = 1, so an opaque target stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        const GLenum indexType = shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        const std::size_t indexBytes = shortIndices_ ? sizeof(GLushort) : sizeof(GLuint);
        glEnable(GL_BLEND);
        // These three mirror the GL state set just above, so that a change is sent only when a run
        // differs from the one before it.
        int boundPage = -1;
        bool blending = true;
        bool copying = false;
        for (const Run& run : runs_) {
            if (run.page != boundPage) {
                glBindTexture(GL_TEXTURE_2D, pageTextures_[static_cast<std::size_t>(run.page)]);
                boundPage = run.page;
            }
            if (blending != (run.kind == RunKind::Blended)) {
                blending = run.kind == RunKind::Blended;
                if (blending) {
                    glEnable(GL_BLEND);
                } else {
                    glDisable(GL_BLEND);
                }
            }
            // A copied run neither decodes on reading nor encodes on writing, so the bytes reach
            // the target unchanged. Both switches have to change together; one alone would lighten
            // or darken the picture.
            if (copying != (run.kind == RunKind::Copied)) {
                copying = run.kind == RunKind::Copied;
                glBindSampler(0, copying ? rawSampler_ : 0);
                if (copying) {
                    glDisable(GL_FRAMEBUFFER_SRGB);
                } else {
                    glEnable(GL_FRAMEBUFFER_SRGB);
                }
            }
            // For quads 10 to 12 the corners are 40 to 51, with 18 indices from index 60 on, which
            // is byte 120 with short indices. The corner range tells the driver which vertices the
            // call can touch.
            const auto firstCorner = static_cast<GLuint>(run.firstQuad) * 4;
            const auto lastCorner = static_cast<GLuint>(run.firstQuad + run.quadCount) * 4 - 1;
            glDrawRangeElements(GL_TRIANGLES, firstCorner, lastCorner, run.quadCount * 6, indexType,
                                reinterpret_cast<const void*>(
                                    static_cast<std::size_t>(run.firstQuad) * 6 * indexBytes));
        }
        glEnable(GL_BLEND);
        // A bound sampler overrides the texture's own settings, so it must not outlast the last
        // run.
        if (copying) {
            glBindSampler(0, 0);
            glEnable(GL_FRAMEBUFFER_SRGB);
        }
        // Added rather than assigned, because a flush forced by setImage counts towards the same
        // frame.
        drawCallsThisFrame_ += static_cast<int>(runs_.size());
    }
    quadCount_ = 0;
    runs_.clear();
}

// Completes the frame. A frame without quads is flushed too, so its clear still happens. Before
// init there is nothing to draw on, and the record is dropped.
void GlRenderer::endFrame()
{
    if (!ready_) {
        discardFrame();
        return;
    }
    // Needed when setImage came after the last draw: flush uploads by layout_, which has to know
    // the new pictures.
    if (layoutStale_) {
        rebuildLayout();
    }
    flush();
    drawCallsLastFrame_ = drawCallsThisFrame_;
    drawCallsThisFrame_ = 0;
}

// Returns the target's pixels as RGBA with the top row first. It reads framebuffer_, or the window
// when that is 0, whatever target_ says. Quads recorded since the last flush are not in it. Before
// init the result has the full size but is all zeros.
std::vector<std::uint8_t> GlRenderer::readPixels() const
{
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height_));
    if (!ready_) {
        return bottomUp;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL delivers the bottom row first: at a height of 4, row 0 of the result is row 3 of what was
    // read.
    for (int row = 0; row < height_; ++row) {
        std::memcpy(topDown.data() + stride * static_cast<std::size_t>(row),
                    bottomUp.data() + stride * static_cast<std::size_t>(height_ - 1 - row), stride);
    }
    return topDown;
}

}  // namespace varkelo
