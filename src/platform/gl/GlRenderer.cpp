/*
 * Records a frame's draws as quads on the CPU and hands them to OpenGL in as few calls as the
 * drawing order allows. Draws fill vertices_ in order, and each run in runs_ names a contiguous
 * stretch of quads that share a sheet and a way of drawing. A new picture only marks the layout
 * stale; the next draw or endFrame lays the sheets out again, and flush uploads them before it
 * draws. Since recorded quads hold positions on the sheets, they have to be drawn or dropped
 * before the layout changes. Recording works without a context, while init must succeed before
 * anything reaches a target.
 */
#include "platform/gl/GlRenderer.h"

#include "platform/gl/GlCalls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "maths/AngleMath.h"
#include "platform/gl/SheetReadback.h"
#include "platform/gl/SheetUpload.h"

namespace varkelo {

namespace {

// The start colour of every frame, in linear light.
constexpr float kClearRed = 0.1f;
constexpr float kClearGreen = 0.25f;
constexpr float kClearBlue = 0.5f;

// Enough for the busiest frame the game draws; more only grows the buffers.
constexpr int kReservedQuads = 8192 + 4096 + 512;

// Takes positions in target pixels with y pointing down. viewScale is 2 / width and 2 / height, so
// on a target 800 wide x = 400 gives 400 * 0.0025 - 1 = 0, the middle. The tint can be flat
// because all four corners of a quad carry the same one.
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

// Normally the sampler has turned the texel into linear light before this product. In a copied run
// it has not, which is harmless only because the tint there is white and multiplies by 1.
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

// The fifth root of a in (0, 1], by Newton's steps from above, which only
// come down: the first step that does not is the end.
double fifthRoot(double a)
{
    // 1 is never below the root for an a in this range, so the steps start on the side from which
    // they come down.
    double root = 1.0;
    for (;;) {
        const double square = root * root;
        // Newton's step for root^5 - a, whose slope is 5 * root^4. For a = 0.5 the first step goes
        // from 1 to 1 - 0.5 / 5 = 0.9.
        const double next = root - (square * square * root - a) / (5.0 * square * square);
        // Once rounding stops the descent, the last root is as close as these steps get. Written
        // as a negation, the test also ends the loop on a NaN.
        if (!(next < root)) {
            return root;
        }
        root = next;
    }
}

// An sRGB byte in linear light, as 0..65535: ((c + 0.055) / 1.055) to the
// power 2.4, which is its square times the fifth root of its square.
std::uint16_t linearOfSrgbByte(int byte)
{
    const double c = byte / 255.0;
    double linear = c / 12.92;
    // The curve is a straight line near black: byte 10 is 0.0392 and stays on the line, byte 11 is
    // 0.0431 and takes the power.
    if (c >= 0.04045) {
        const double base = (c + 0.055) / 1.055;
        const double square = base * base;
        linear = square * fifthRoot(square);
    }
    // Adding a half rounds to nearest, as the cast alone would cut down. Byte 255 gives 65535 and
    // byte 128 about 14146.
    return static_cast<std::uint16_t>(linear * 65535.0 + 0.5);
}

// On failure the shader object is already deleted and shader is 0, so the caller has only its
// other objects to clean up. The log in error is cut at 1023 characters.
bool compileShader(GLenum type, const char* source, GLuint& shader, std::string& error)
{
    shader = glCreateShader(type);
    gl::shaderSource(shader, 1, &source, nullptr);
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

// Touches no OpenGL, so a renderer can be built and fed with pictures before there is a context.
// The size given is an upper limit that init may lower. Filling the table here spares each draw
// the power function when linearColour converts a tint.
GlRenderer::GlRenderer(int maxSheetSize) : maxSheetSize_(maxSheetSize)
{
    vertices_.resize(static_cast<std::size_t>(kReservedQuads) * 4);
    quadRoom_ = kReservedQuads;
    runs_.reserve(256);
    runBoxes_.reserve(256);
    for (int byte = 0; byte < 256; ++byte) {
        linear_[byte] = linearOfSrgbByte(byte);
    }
}

// Frees only memory on the CPU side; the OpenGL objects are released by shutdown, which has to be
// called while the context is current.
GlRenderer::~GlRenderer() = default;

void GlRenderer::setImage(int handle, const std::uint8_t* rgba, int width, int height)
{
    // The signs are checked before the size is worked out, since a negative width would turn into
    // a huge count in the cast to size_t.
    if (handle <= 0 || width < 0 || height < 0) {
        return;
    }
    setImage(handle,
             std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4),
             width, height);
}

void GlRenderer::setImage(int handle, std::vector<std::uint8_t>&& rgba, int width, int height)
{
    // A buffer whose length does not match the size is refused whole, and the handle keeps the
    // picture it had.
    if (handle <= 0 || width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    setImage(handle, keepPicture(std::move(rgba), width, height));
}

// The other two overloads end here. The order matters: finish the recorded draws, fetch back the
// pictures that live only on the sheets, then replace the one picture and mark the layout stale.
void GlRenderer::setImage(int handle, KeptPicture&& picture)
{
    if (handle <= 0 || picture.width < 0 || picture.height < 0) {
        return;
    }
    // Draws already recorded point into the sheets as they are: put them on
    // the target first (or drop them when there is nothing to draw on yet).
    if (quadCount_ > 0) {
        if (ready_) {
            // This also spends clearPending_, so the rest of the frame is drawn over these quads
            // instead of clearing them away.
            flush();
        } else {
            discardFrame();
        }
    }
    // The sheets are about to be laid out anew: fetch back what is only on them.
    if (readBackPictures(pictures_, layout_, sheetTextures_)) {
        sheetsStale_ = true;
    }
    // The handle is the index, so handle 5 in an empty list makes six slots. Slot 0 stays unused
    // because handle 0 is refused, and skipped handles hold default pictures.
    if (static_cast<std::size_t>(handle) >= pictures_.size()) {
        pictures_.resize(static_cast<std::size_t>(handle) + 1);
    }
    pictures_[static_cast<std::size_t>(handle)] = std::move(picture);
    layoutStale_ = true;
}

// A picture of width 0 can be stored but does not count as an image here.
bool GlRenderer::hasImage(int handle) const
{
    return handle > 0 && static_cast<std::size_t>(handle) < pictures_.size() &&
           pictures_[static_cast<std::size_t>(handle)].width > 0;
}

// Can be called again to change the size or follow a new context: it first lets go of what an
// earlier init made. ready_ turns true only after every step has succeeded, and on failure error
// says which step did not.
bool GlRenderer::init(int width, int height, Target target, std::string& error)
{
    shutdown();
    // Quads recorded earlier point into the layout that was valid before shutdown, so they cannot
    // be kept.
    discardFrame();
    width_ = width;
    height_ = height;
    target_ = target;

    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // The limit only ever goes down and stays lowered for later calls. Sheets planned for the
    // larger size might not fit a texture here, so they have to be laid out again.
    if (maxTexture > 0 && maxTexture < maxSheetSize_) {
        maxSheetSize_ = maxTexture;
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
    // An attached shader is only marked for deletion and lives on until the program is deleted, so
    // nothing needs to remember these two.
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
    glUseProgram(program_);
    // Unit 0, the one flush makes active and binds the sheets to.
    glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
    viewScaleLocation_ = glGetUniformLocation(program_, "viewScale");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array remembers the attribute pointers and the index buffer, so binding it later
    // brings them all back. It does not remember the GL_ARRAY_BUFFER binding, which is why flush
    // binds the vertex buffer itself before writing to it.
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
    // Normalised, so 65535 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, red)));
    // Both buffers are made once at the size the frames need, so that no
    // frame has to give the driver a new one.
    indexQuads_ = 0;
    vertexBufferQuads_ = 0;
    // Sized after vertices_, which may have grown past the starting 12800 quads in an earlier
    // frame.
    reserveBuffers(static_cast<int>(vertices_.size() / 4));

    if (target_ != Target::Window && !makeOffscreenTarget(error)) {
        // shutdown returns at once unless ready_ is set; setting it here lets it delete the
        // program and buffers made above.
        ready_ = true;
        shutdown();
        return false;
    }

    // Without the extension rawSampler_ stays 0, and drawTiles then never asks for a copied run.
    if (gl::hasExtension("GL_EXT_texture_sRGB_decode")) {
        glGenSamplers(1, &rawSampler_);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(rawSampler_, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }

    // Rows of pixels are packed tightly in both directions, with no padding at their ends.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::disable(GL_DEPTH_TEST);
    gl::disable(GL_CULL_FACE);
    sheetsStale_ = true;
    ready_ = true;
    return true;
}

// Makes room for this many quads on the GPU; the buffers grow but never shrink. The indices follow
// one fixed pattern, so they are written only when the buffer grows, while the vertices are filled
// in by each flush.
void GlRenderer::reserveBuffers(int quads)
{
    // Needed before the index upload below: GL_ELEMENT_ARRAY_BUFFER names whatever buffer the
    // bound vertex array holds.
    glBindVertexArray(vertexArray_);
    if (quads > vertexBufferQuads_) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(static_cast<std::size_t>(quads) * 4 * sizeof(Vertex)),
                     nullptr, GL_STREAM_DRAW);
        vertexBufferQuads_ = quads;
    }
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
            // Two triangles share the diagonal from the first corner to the third: quad 2 uses 8,
            // 9, 10 and 8, 10, 11.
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

// Does nothing when init has not succeeded, so it can be called twice. It leaves the renderer
// ready for another init.
void GlRenderer::shutdown()
{
    if (!ready_) {
        return;
    }
    // What is only on the sheets goes with them.
    for (KeptPicture& picture : pictures_) {
        // A picture that still has its texels on the CPU is kept and goes onto the sheets of a
        // later init.
        if (picture.onSheet) {
            picture = KeptPicture{};
            layoutStale_ = true;
        }
    }
    if (!sheetTextures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(sheetTextures_.size()), sheetTextures_.data());
        sheetTextures_.clear();
    }
    glDeleteSamplers(1, &rawSampler_);
    rawSampler_ = 0;
    // OpenGL ignores the name 0 in these calls, so an offscreen target or sampler that was never
    // made needs no check.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colourTexture_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
    framebuffer_ = colourTexture_ = indexBuffer_ = vertexBuffer_ = vertexArray_ = program_ = 0;
    indexQuads_ = 0;
    vertexBufferQuads_ = 0;
    sheetsStale_ = true;
    ready_ = false;
}

// Does nothing when the target is there already. Its size is the one given to init.
bool GlRenderer::makeOffscreenTarget(std::string& error)
{
    if (framebuffer_ != 0) {
        return true;
    }
    glGenTextures(1, &colourTexture_);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The sRGB format is what makes GL_FRAMEBUFFER_SRGB encode the linear results as they are
    // written. The null pointer reserves the memory without filling it.
    gl::texImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colourTexture_);
        // Back to 0, so a later call tries again and pictureTexture reports that there is none.
        framebuffer_ = colourTexture_ = 0;
        error = "the sRGB framebuffer object is incomplete";
        return false;
    }
    return true;
}

void GlRenderer::setTarget(Target target)
{
    // The offscreen target is made the first time it is asked for: a window
    // drawn into directly never needs its memory.
    std::string error;
    if (target == Target::Offscreen && (!ready_ || !makeOffscreenTarget(error))) {
        return;
    }
    target_ = target;
}

// Only notes that a clear is wanted; flush carries it out, so a frame can be started without a
// context.
void GlRenderer::beginFrame()
{
    discardFrame();
    clearPending_ = true;
}

// Keeps the memory of vertices_ and the draw call count of the last finished frame.
void GlRenderer::discardFrame()
{
    quadCount_ = 0;
    runs_.clear();
    clearPending_ = false;
    drawCallsThisFrame_ = 0;
}

void GlRenderer::fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour)
{
    if (layoutStale_) [[unlikely]] {
        rebuildLayout();
    }
    // Stay on the sheet of the run in progress, so the box joins it; an
    // opaque box may join a run drawn without blending.
    const int sheet = runs_.empty() ? 0 : runs_.back().sheet;
    // The lowest byte of a colour is its alpha. A box never joins a copied run, because its tint
    // is in linear light and would be written there without being encoded.
    const bool opaque =
        !runs_.empty() && runs_.back().kind == RunKind::Opaque && (colour & 0xFF) == 0xFF;
    // All four corners get the same texture position, so each pixel reads the one white texel and
    // the box shows the plain tint.
    const WhiteTexel white = layout_.white[static_cast<std::size_t>(sheet)];
    addQuad(sheet, opaque ? RunKind::Opaque : RunKind::Blended, x, y, truncated(w), truncated(h),
            angle, white.u, white.v, white.u, white.v, colour);
}

// Draws a tiled picture at its own size, unturned; drawImage sends every other case to
// drawTurnedTiles. Translucent and opaque tiles may alternate and split the runs, which
// gatherCopiedRuns later mends for the copied ones where it can.
void GlRenderer::drawTiles(const Sprite& sprite, float x, float y, std::uint32_t colour)
{
    // Cut before the tile offsets are added, so that all tiles move together. With x = -3.7 and
    // tiles at 0 and 64, cutting the sums would give -3 and 60, one pixel of overlap, where this
    // gives -3 and 61.
    x = truncated(x);
    y = truncated(y);
    const bool opaqueTint = (colour & 0xFF) == 0xFF;
    // Copying leaves out the tint, so only pure white qualifies; another opaque tint still has to
    // be multiplied in linear light.
    const RunKind opaqueKind =
        colour == 0xFFFFFFFF && rawSampler_ != 0 ? RunKind::Copied : RunKind::Opaque;
    // Tiles wholly outside the target would draw nothing.
    const float right = width_ > 0 ? static_cast<float>(width_) : 1e30f;
    const float bottom = height_ > 0 ? static_cast<float>(height_) : 1e30f;
    const TileQuad* tile = layout_.tileQuads.data() + sprite.firstTile;
    for (int i = 0; i < sprite.tileCount; ++i, ++tile) {
        const float left = x + tile->x;
        const float top = y + tile->y;
        // A tile that just touches the edge covers no pixel: one 64 wide at left = -64 ends at 0
        // and is skipped.
        if (left >= right || top >= bottom || left + tile->width <= 0.0f ||
            top + tile->height <= 0.0f) {
            continue;
        }
        addQuad(tile->sheet, tile->opaque && opaqueTint ? opaqueKind : RunKind::Blended,
                x + tile->x, y + tile->y, tile->width, tile->height, 0.0f, tile->u0, tile->v0,
                tile->u1, tile->v1, colour);
    }
}

void GlRenderer::drawTurnedTiles(const Sprite& sprite, float x, float y, float scaleX, float scaleY,
                                 float angle, std::uint32_t colour)
{
    // Every corner is worked out from the picture's own texel position, so
    // neighbouring tiles share their corners exactly and leave no seam.
    x = truncated(x);
    y = truncated(y);
    // Exact values for angle 0 keep a picture that is only scaled square to the axes.
    const float c = angle == 0.0f ? 1.0f : angleCos(angle);
    const float s = angle == 0.0f ? 0.0f : angleSin(angle);
    auto corner = [&](float px, float py, float& outX, float& outY) {
        const float across = px * scaleX;
        const float down = py * scaleY;
        // A turn clockwise on screen, as y points down: at a quarter turn c is 0 and s is 1, so
        // the texel at (64, 0) lands 64 pixels below the picture's origin.
        outX = x + across * c - down * s;
        outY = y + across * s + down * c;
    };
    const TileQuad* tile = layout_.tileQuads.data() + sprite.firstTile;
    for (int i = 0; i < sprite.tileCount; ++i, ++tile) {
        float corners[8];
        // Top left, top right, bottom right, bottom left: the order that the index pattern and the
        // texture corners in addCorners rely on.
        corner(tile->x, tile->y, corners[0], corners[1]);
        corner(tile->x + tile->width, tile->y, corners[2], corners[3]);
        corner(tile->x + tile->width, tile->y + tile->height, corners[4], corners[5]);
        corner(tile->x, tile->y + tile->height, corners[6], corners[7]);
        addCorners(tile->sheet, RunKind::Blended, corners, tile->u0, tile->v0, tile->u1, tile->v1,
                   colour);
    }
}

// The counterpart of addQuad for corners already worked out: it neither cuts them to whole pixels
// nor turns them, since rounding each corner would bend a turned picture.
void GlRenderer::addCorners(int sheet, RunKind kind, const float (&corners)[8], float u0, float v0,
                            float u1, float v1, std::uint32_t colour)
{
    Vertex* v = newQuad(sheet, kind);
    // Packed with red in the lowest 16 bits and alpha in the highest. The last colour's result is
    // remembered, so a row of tiles with one tint is converted once.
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

// Reads only the position of v[0], which addQuad has already cut to whole pixels, and writes the
// other three; texture positions and tints stay. A 10 by 4 box at (100, 100) turned by a quarter
// gets its corners at (100, 110), (96, 110) and (96, 100).
void GlRenderer::turnQuad(Vertex* v, float angle, float w, float h)
{
    const float c = angleCos(angle);
    const float s = angleSin(angle);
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

// Moves the vertices, so a pointer from an earlier newQuad is no longer valid; newQuad calls this
// before it takes its own. The GPU buffers catch up at the next flush.
void GlRenderer::growQuads()
{
    vertices_.resize(vertices_.size() * 2);
    quadRoom_ = static_cast<int>(vertices_.size() / 4);
}

// Looks at all four corners because a turned or mirrored quad may have any of them outermost. For
// a turned quad the box is larger than the quad itself, which can only make the overlap test more
// careful.
GlRenderer::Box GlRenderer::boxOfQuad(int quad) const
{
    const Vertex* v = vertices_.data() + static_cast<std::size_t>(quad) * 4;
    Box box{v[0].x, v[0].y, v[0].x, v[0].y};
    for (int corner = 1; corner < 4; ++corner) {
        box.left = std::min(box.left, v[corner].x);
        box.top = std::min(box.top, v[corner].y);
        box.right = std::max(box.right, v[corner].x);
        box.bottom = std::max(box.bottom, v[corner].y);
    }
    return box;
}

GlRenderer::Box GlRenderer::boxOfRun(const Run& run) const
{
    // A run has at least one quad, since newQuad counts one in right after opening it.
    Box box = boxOfQuad(run.firstQuad);
    for (int quad = run.firstQuad + 1; quad < run.firstQuad + run.quadCount; ++quad) {
        const Box next = boxOfQuad(quad);
        box.left = std::min(box.left, next.left);
        box.top = std::min(box.top, next.top);
        box.right = std::max(box.right, next.right);
        box.bottom = std::max(box.bottom, next.bottom);
    }
    return box;
}

namespace {

// Boxes that only touch share no pixel: a pixel centre on the edge between
// them belongs to one side alone.
bool boxesMeet(float aLeft, float aTop, float aRight, float aBottom, float bLeft, float bTop,
               float bRight, float bBottom)
{
    return aLeft < bRight && bLeft < aRight && aTop < bBottom && bTop < aBottom;
}

// Beyond this many pairs of quads two runs are taken to overlap unchecked.
constexpr long kMostQuadPairs = 16384;

}  // namespace

// May say yes for runs that do not truly overlap, but not the other way round. A needless yes only
// leaves a run where it was; a wrong no would change the picture.
bool GlRenderer::runsOverlap(const Run& a, const Box& aBox, const Run& b, const Box& bBox) const
{
    if (!boxesMeet(aBox.left, aBox.top, aBox.right, aBox.bottom, bBox.left, bBox.top, bBox.right,
                   bBox.bottom)) {
        return false;
    }
    // 128 by 128 quads are still checked pair by pair; 129 by 128 make 16512 pairs and count as
    // overlapping.
    if (static_cast<long>(a.quadCount) * b.quadCount > kMostQuadPairs) {
        return true;
    }
    for (int i = a.firstQuad; i < a.firstQuad + a.quadCount; ++i) {
        const Box q = boxOfQuad(i);
        // A quad clear of the other run's whole box cannot meet any quad in it, which saves the
        // inner loop.
        if (!boxesMeet(q.left, q.top, q.right, q.bottom, bBox.left, bBox.top, bBox.right,
                       bBox.bottom)) {
            continue;
        }
        for (int j = b.firstQuad; j < b.firstQuad + b.quadCount; ++j) {
            const Box r = boxOfQuad(j);
            if (boxesMeet(q.left, q.top, q.right, q.bottom, r.left, r.top, r.right, r.bottom)) {
                return true;
            }
        }
    }
    return false;
}

// Works on vertices_, runs_ and runBoxes_ together: the quads are moved along with their runs, so
// that each run stays one contiguous stretch in drawing order.
void GlRenderer::gatherCopiedRuns()
{
    // Going from copying to anything else and back costs the driver a change
    // of the target's encoding, which ends the work it has gathered so far.
    // A copied run that overlaps none of the runs since the last copied one
    // is moved up to follow it: every pixel still sees its quads in the same
    // order, so the frame is the same.
    int copiedRuns = 0;
    for (const Run& run : runs_) {
        copiedRuns += run.kind == RunKind::Copied ? 1 : 0;
    }
    if (copiedRuns < 2) {
        return;
    }
    runBoxes_.clear();
    for (const Run& run : runs_) {
        runBoxes_.push_back(boxOfRun(run));
    }
    for (std::size_t i = 1; i < runs_.size(); ++i) {
        if (runs_[i].kind != RunKind::Copied) {
            continue;
        }
        // A copy, because the entries of runs_ are changed and shifted below.
        const Run moving = runs_[i];
        const Box movingBox = runBoxes_[i];
        std::size_t to = i;
        bool found = false;
        // Walks back towards the previous copied run, with `to` at the earliest place reached so
        // far. An overlap on the way ends the search with found still false, and the run stays.
        for (std::size_t k = i; k-- > 0;) {
            if (runs_[k].kind == RunKind::Copied) {
                found = true;
                break;
            }
            if (runsOverlap(moving, movingBox, runs_[k], runBoxes_[k])) {
                break;
            }
            to = k;
        }
        // When the run right before is copied too, on another sheet perhaps, `to` is still i and
        // there is nothing to move.
        if (!found || to == i) {
            continue;
        }
        // The runs from `to` on make room: the moved run's quads come first.
        const int start = runs_[to].firstQuad;
        // With copied quads 0 to 4, blended 5 to 7 and copied 8 and 9, the last two move to 5 and
        // 6 and the blended run starts at 7. The copied runs then touch and, if they share a
        // sheet, become one run of seven quads.
        std::rotate(vertices_.begin() + static_cast<std::ptrdiff_t>(start) * 4,
                    vertices_.begin() + static_cast<std::ptrdiff_t>(moving.firstQuad) * 4,
                    vertices_.begin() +
                        static_cast<std::ptrdiff_t>(moving.firstQuad + moving.quadCount) * 4);
        for (std::size_t k = to; k < i; ++k) {
            runs_[k].firstQuad += moving.quadCount;
        }
        runs_[i].firstQuad = start;
        std::rotate(runs_.begin() + static_cast<std::ptrdiff_t>(to),
                    runs_.begin() + static_cast<std::ptrdiff_t>(i),
                    runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        // Later rounds look boxes up by run index, so the boxes have to shift with the runs.
        std::rotate(runBoxes_.begin() + static_cast<std::ptrdiff_t>(to),
                    runBoxes_.begin() + static_cast<std::ptrdiff_t>(i),
                    runBoxes_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    // Neighbours of the same sheet and kind are one run now.
    std::size_t kept = 0;
    for (std::size_t i = 1; i < runs_.size(); ++i) {
        Run& last = runs_[kept];
        // Blended and opaque runs are joined here too, when the copied run between them has moved
        // away.
        if (runs_[i].sheet == last.sheet && runs_[i].kind == last.kind &&
            runs_[i].firstQuad == last.firstQuad + last.quadCount) {
            last.quadCount += runs_[i].quadCount;
        } else {
            runs_[++kept] = runs_[i];
        }
    }
    runs_.resize(kept + 1);
}

// Must not run while quads of the old layout are waiting, because their texture positions would
// point at the wrong places; setImage sees to that by emptying the frame before it marks the
// layout stale.
void GlRenderer::rebuildLayout()
{
    layOutSheets(pictures_, maxSheetSize_, layout_);
    spriteCount_ = static_cast<int>(layout_.sprites.size());
    layoutStale_ = false;
    sheetsStale_ = true;
}

// Draws what is recorded and empties the list, but does not end the frame: setImage may call it
// midway, and more draws can follow.
void GlRenderer::flush()
{
    if (sheetsStale_) {
        uploadSheets(pictures_, layout_, sheetTextures_);
        sheetsStale_ = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_ == Target::Window ? 0 : framebuffer_);
    glViewport(0, 0, width_, height_);
    // Switched on before the clear, so that the clear colour is encoded from linear light like
    // everything drawn after it.
    gl::enable(GL_FRAMEBUFFER_SRGB);
    if (clearPending_) {
        glClearColor(kClearRed, kClearGreen, kClearBlue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        clearPending_ = false;
    }
    if (!runs_.empty()) {
        // Has to come before the upload, as it reorders vertices_.
        gatherCopiedRuns();
        // Asks for the full room of vertices_ rather than the quads in use, so the buffers grow
        // only after growQuads has run.
        reserveBuffers(static_cast<int>(vertices_.size() / 4));
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferSubData(
            GL_ARRAY_BUFFER, 0,
            static_cast<GLsizeiptr>(static_cast<std::size_t>(quadCount_) * 4 * sizeof(Vertex)),
            vertices_.data());
        glUseProgram(program_);
        glUniform2f(viewScaleLocation_, 2.0f / static_cast<float>(width_),
                    2.0f / static_cast<float>(height_));
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75, and an opaque target stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        const GLenum indexType = shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        const std::size_t indexBytes = shortIndices_ ? sizeof(GLushort) : sizeof(GLuint);
        gl::enable(GL_BLEND);
        // These three mirror the OpenGL state at this point, so that the loop changes only what
        // differs from the run before. They have to start out true to the calls above.
        int boundSheet = -1;
        bool blending = true;
        bool copying = false;
        for (const Run& run : runs_) {
            if (run.sheet != boundSheet) {
                glBindTexture(GL_TEXTURE_2D, sheetTextures_[static_cast<std::size_t>(run.sheet)]);
                boundSheet = run.sheet;
            }
            if (blending != (run.kind == RunKind::Blended)) {
                blending = run.kind == RunKind::Blended;
                if (blending) {
                    gl::enable(GL_BLEND);
                } else {
                    gl::disable(GL_BLEND);
                }
            }
            if (copying != (run.kind == RunKind::Copied)) {
                copying = run.kind == RunKind::Copied;
                // Reading without decoding and writing without encoding go together; with just one
                // of them switched, the copied tiles would come out too dark or too bright.
                glBindSampler(0, copying ? rawSampler_ : 0);
                if (copying) {
                    gl::disable(GL_FRAMEBUFFER_SRGB);
                } else {
                    gl::enable(GL_FRAMEBUFFER_SRGB);
                }
            }
            // For 7 quads from quad 5 the corners are 20 to 47, and the indices start at 5 * 6 =
            // 30, which is byte 60 with sixteen-bit indices.
            const auto firstCorner = static_cast<GLuint>(run.firstQuad) * 4;
            const auto lastCorner = static_cast<GLuint>(run.firstQuad + run.quadCount) * 4 - 1;
            glDrawRangeElements(GL_TRIANGLES, firstCorner, lastCorner, run.quadCount * 6, indexType,
                                reinterpret_cast<const void*>(
                                    static_cast<std::size_t>(run.firstQuad) * 6 * indexBytes));
        }
        gl::enable(GL_BLEND);
        // If the last run was a copied one, the next flush would otherwise find the raw sampler
        // still bound, while its own tracking starts from no copying.
        if (copying) {
            glBindSampler(0, 0);
            gl::enable(GL_FRAMEBUFFER_SRGB);
        }
        // Added up rather than set, since a frame may be flushed more than once.
        drawCallsThisFrame_ += static_cast<int>(runs_.size());
    }
    quadCount_ = 0;
    runs_.clear();
}

void GlRenderer::endFrame()
{
    if (!ready_) {
        discardFrame();
        return;
    }
    // Reached when pictures changed and nothing was drawn since. flush still runs then, to upload
    // the sheets and carry out the clear.
    if (layoutStale_) {
        rebuildLayout();
    }
    flush();
    drawCallsLastFrame_ = drawCallsThisFrame_;
    drawCallsThisFrame_ = 0;
}

// Gives the offscreen picture as of the last flush; draws still waiting are not in it. Without a
// successful init the result has the expected size but is all zeros.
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
    for (int row = 0; row < height_; ++row) {
        // OpenGL hands rows over from the bottom, so output row 0 is taken from row height_ - 1.
        std::memcpy(topDown.data() + stride * static_cast<std::size_t>(row),
                    bottomUp.data() + stride * static_cast<std::size_t>(height_ - 1 - row), stride);
    }
    return topDown;
}

}  // namespace varkelo
