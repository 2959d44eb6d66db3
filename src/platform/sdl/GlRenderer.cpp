#include "platform/sdl/GlRenderer.h"

#include <epoxy/gl.h>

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

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
uniform vec2 viewScale;
out vec2 fragTexCoord;
flat out vec4 fragColour;

// Tint colours come in as sRGB bytes; the picture is multiplied in linear light.
vec3 linearFromSrgb(vec3 c)
{
    vec3 low = c / 12.92;
    vec3 high = pow((c + 0.055) / 1.055, vec3(2.4));
    return mix(low, high, step(vec3(0.04045), c));
}

void main()
{
    gl_Position = vec4(position.x * viewScale.x - 1.0, 1.0 - position.y * viewScale.y, 0.0, 1.0);
    fragTexCoord = texCoord;
    fragColour = vec4(linearFromSrgb(colour.rgb), colour.a);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 fragTexCoord;
flat in vec4 fragColour;
uniform sampler2D atlas;
out vec4 outColour;

void main()
{
    outColour = texture(atlas, fragTexCoord) * fragColour;
}
)";

// 0xRRGGBBAA as the bytes R, G, B, A in memory.
std::uint32_t bytesOfColour(std::uint32_t colour)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
        static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)};
    std::uint32_t packed = 0;
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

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

GlRenderer::GlRenderer(int maxPageSize) : maxPageSize_(maxPageSize)
{
    vertices_.reserve(static_cast<std::size_t>(kReservedQuads) * 4);
    runs_.reserve(64);
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::setImage(int handle, const std::uint8_t* rgba, int width, int height)
{
    if (handle <= 0 || width < 0 || height < 0) {
        return;
    }
    // Draws already recorded point into the pages as they are: put them on
    // the target first (or drop them when there is nothing to draw on yet).
    if (!vertices_.empty()) {
        if (ready_) {
            flush();
        } else {
            vertices_.clear();
            runs_.clear();
        }
    }
    if (static_cast<std::size_t>(handle) >= pictures_.size()) {
        pictures_.resize(static_cast<std::size_t>(handle) + 1);
    }
    Picture& picture = pictures_[static_cast<std::size_t>(handle)];
    picture.rgba.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    picture.width = width;
    picture.height = height;
    layoutStale_ = true;
}

bool GlRenderer::hasImage(int handle) const
{
    return handle > 0 && static_cast<std::size_t>(handle) < pictures_.size() &&
           pictures_[static_cast<std::size_t>(handle)].width > 0;
}

bool GlRenderer::init(int width, int height, Target target, std::string& error)
{
    shutdown();
    discardFrame();
    width_ = width;
    height_ = height;
    target_ = target;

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
    glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
    viewScaleLocation_ = glGetUniformLocation(program_, "viewScale");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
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
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    indexQuads_ = 0;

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
            ready_ = true;
            shutdown();
            return false;
        }
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    pagesStale_ = true;
    ready_ = true;
    return true;
}

void GlRenderer::shutdown()
{
    if (!ready_) {
        return;
    }
    if (!pageTextures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());
        pageTextures_.clear();
    }
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colourTexture_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
    framebuffer_ = colourTexture_ = indexBuffer_ = vertexBuffer_ = vertexArray_ = program_ = 0;
    indexQuads_ = 0;
    pagesStale_ = true;
    ready_ = false;
}

void GlRenderer::setTarget(Target target)
{
    if (target == Target::Offscreen && framebuffer_ == 0) {
        return;
    }
    target_ = target;
}

void GlRenderer::beginFrame()
{
    discardFrame();
    clearPending_ = true;
}

void GlRenderer::discardFrame()
{
    vertices_.clear();
    runs_.clear();
    clearPending_ = false;
    drawCallsThisFrame_ = 0;
}

void GlRenderer::drawImage(float x, float y, int handle, float scaleX, float scaleY, float angle,
                           std::uint32_t colour)
{
    ensureLayout();
    if (handle <= 0 || static_cast<std::size_t>(handle) >= sprites_.size()) {
        return;
    }
    const Sprite& sprite = sprites_[static_cast<std::size_t>(handle)];
    if (sprite.page < 0) {
        return;
    }
    addQuad(sprite.page, x, y, sprite.width * scaleX, sprite.height * scaleY, angle, sprite.u0,
            sprite.v0, sprite.u1, sprite.v1, colour);
}

void GlRenderer::fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour)
{
    ensureLayout();
    // Stay on the page of the run in progress, so the box joins it.
    const int page = runs_.empty() ? 0 : runs_.back().page;
    const WhiteTexel white = white_[static_cast<std::size_t>(page)];
    addQuad(page, x, y, std::trunc(w), std::trunc(h), angle, white.u, white.v, white.u, white.v,
            colour);
}

void GlRenderer::addQuad(int page, float x, float y, float w, float h, float angle, float u0,
                         float v0, float u1, float v1, std::uint32_t colour)
{
    const int quad = static_cast<int>(vertices_.size() / 4);
    if (runs_.empty() || runs_.back().page != page) {
        runs_.push_back({page, quad, 0});
    }
    ++runs_.back().quadCount;

    x = std::trunc(x);
    y = std::trunc(y);
    const std::uint32_t rgba = bytesOfColour(colour);
    const std::size_t first = vertices_.size();
    vertices_.resize(first + 4);
    Vertex* v = vertices_.data() + first;
    if (angle == 0.0f) {
        v[0] = {x, y, u0, v0, rgba};
        v[1] = {x + w, y, u1, v0, rgba};
        v[2] = {x + w, y + h, u1, v1, rgba};
        v[3] = {x, y + h, u0, v1, rgba};
        return;
    }
    // Clockwise on screen (y points down) about the top-left corner.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float acrossX = w * c;
    const float acrossY = w * s;
    const float downX = -h * s;
    const float downY = h * c;
    v[0] = {x, y, u0, v0, rgba};
    v[1] = {x + acrossX, y + acrossY, u1, v0, rgba};
    v[2] = {x + acrossX + downX, y + acrossY + downY, u1, v1, rgba};
    v[3] = {x + downX, y + downY, u0, v1, rgba};
}

void GlRenderer::ensureLayout()
{
    if (layoutStale_) {
        rebuildLayout();
    }
}

void GlRenderer::rebuildLayout()
{
    std::vector<AtlasSize> sizes(pictures_.size());
    for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
        sizes[handle] = {pictures_[handle].width, pictures_[handle].height};
    }
    layout_ = packAtlas(sizes, maxPageSize_);

    sprites_.assign(pictures_.size(), Sprite{});
    for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
        const AtlasPlacement& place = layout_.placements[handle];
        if (place.page < 0) {
            continue;
        }
        const AtlasSize page = layout_.pages[static_cast<std::size_t>(place.page)];
        const float pageWidth = static_cast<float>(page.width);
        const float pageHeight = static_cast<float>(page.height);
        Sprite& sprite = sprites_[handle];
        sprite.page = place.page;
        sprite.width = static_cast<float>(sizes[handle].width);
        sprite.height = static_cast<float>(sizes[handle].height);
        sprite.u0 = static_cast<float>(place.x) / pageWidth;
        sprite.v0 = static_cast<float>(place.y) / pageHeight;
        sprite.u1 = static_cast<float>(place.x + sizes[handle].width) / pageWidth;
        sprite.v1 = static_cast<float>(place.y + sizes[handle].height) / pageHeight;
    }
    white_.clear();
    for (const AtlasSize& page : layout_.pages) {
        const float centre = static_cast<float>(kAtlasWhiteBlock) / 2.0f;
        white_.push_back(
            {centre / static_cast<float>(page.width), centre / static_cast<float>(page.height)});
    }
    layoutStale_ = false;
    pagesStale_ = true;
}

void GlRenderer::uploadPages()
{
    if (!pageTextures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());
    }
    pageTextures_.assign(layout_.pages.size(), 0);
    glGenTextures(static_cast<GLsizei>(pageTextures_.size()), pageTextures_.data());

    std::vector<std::uint8_t> texels;
    for (std::size_t page = 0; page < layout_.pages.size(); ++page) {
        const int pageWidth = layout_.pages[page].width;
        const int pageHeight = layout_.pages[page].height;
        const std::size_t stride = static_cast<std::size_t>(pageWidth) * 4;
        texels.assign(stride * static_cast<std::size_t>(pageHeight), 0);
        for (int row = 0; row < kAtlasWhiteBlock; ++row) {
            std::memset(texels.data() + stride * static_cast<std::size_t>(row), 0xFF,
                        static_cast<std::size_t>(kAtlasWhiteBlock) * 4);
        }
        for (std::size_t handle = 0; handle < pictures_.size(); ++handle) {
            const AtlasPlacement& place = layout_.placements[handle];
            if (place.page != static_cast<int>(page)) {
                continue;
            }
            const Picture& picture = pictures_[handle];
            const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
            // Each row, with its first and last texel repeated into the
            // border; the first and last rows are repeated above and below.
            for (int row = -kAtlasPadding; row < picture.height + kAtlasPadding; ++row) {
                const int sourceRow = std::clamp(row, 0, picture.height - 1);
                const std::uint8_t* source =
                    picture.rgba.data() + rowBytes * static_cast<std::size_t>(sourceRow);
                std::uint8_t* target = texels.data() +
                                       stride * static_cast<std::size_t>(place.y + row) +
                                       static_cast<std::size_t>(place.x) * 4;
                std::memcpy(target, source, rowBytes);
                for (int edge = 1; edge <= kAtlasPadding; ++edge) {
                    std::memcpy(target - edge * 4, source, 4);
                    std::memcpy(target + rowBytes + static_cast<std::size_t>(edge - 1) * 4,
                                source + rowBytes - 4, 4);
                }
            }
        }
        glBindTexture(GL_TEXTURE_2D, pageTextures_[page]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, pageWidth, pageHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels.data());
    }
    pagesStale_ = false;
}

void GlRenderer::flush()
{
    if (pagesStale_) {
        uploadPages();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_ == Target::Window ? 0 : framebuffer_);
    glViewport(0, 0, width_, height_);
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (clearPending_) {
        glClearColor(kClearRed, kClearGreen, kClearBlue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        clearPending_ = false;
    }
    if (!runs_.empty()) {
        const int quads = static_cast<int>(vertices_.size() / 4);
        glBindVertexArray(vertexArray_);
        if (quads > indexQuads_) {
            const int capacity = std::max({quads, indexQuads_ * 2, kReservedQuads});
            std::vector<GLuint> indices(static_cast<std::size_t>(capacity) * 6);
            for (int quad = 0; quad < capacity; ++quad) {
                const GLuint corner = static_cast<GLuint>(quad) * 4;
                GLuint* index = indices.data() + static_cast<std::size_t>(quad) * 6;
                index[0] = corner;
                index[1] = corner + 1;
                index[2] = corner + 2;
                index[3] = corner;
                index[4] = corner + 2;
                index[5] = corner + 3;
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                         GL_STATIC_DRAW);
            indexQuads_ = capacity;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glUseProgram(program_);
        glUniform2f(viewScaleLocation_, 2.0f / static_cast<float>(width_),
                    2.0f / static_cast<float>(height_));
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& run : runs_) {
            glBindTexture(GL_TEXTURE_2D, pageTextures_[static_cast<std::size_t>(run.page)]);
            glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(run.firstQuad) *
                                                         6 * sizeof(GLuint)));
        }
        drawCallsThisFrame_ += static_cast<int>(runs_.size());
    }
    vertices_.clear();
    runs_.clear();
}

void GlRenderer::endFrame()
{
    if (!ready_) {
        discardFrame();
        return;
    }
    ensureLayout();
    flush();
    drawCallsLastFrame_ = drawCallsThisFrame_;
    drawCallsThisFrame_ = 0;
}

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
        std::memcpy(topDown.data() + stride * static_cast<std::size_t>(row),
                    bottomUp.data() + stride * static_cast<std::size_t>(height_ - 1 - row), stride);
    }
    return topDown;
}

}  // namespace varkelo
