#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/GlContext.h"
#include "platform/sdl/ScaledPresenter.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

using sdltest::Picture;
using sdltest::Rgba;

// The presenter on an offscreen context, drawing a small square picture
// into a framebuffer that stands in for the window.
class ScaledPresenting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context_ = std::make_unique<OffscreenContext>();
        opened_ = context_->open(openError_);
    }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(opened_) << openError_;
        std::string error;
        ASSERT_TRUE(presenter_.init(error)) << error;
    }
    void TearDown() override
    {
        release();
        presenter_.shutdown();
    }

    void release()
    {
        glDeleteFramebuffers(1, &framebuffer_);
        const GLuint textures[] = {picture_, window_};
        glDeleteTextures(2, textures);
        framebuffer_ = picture_ = window_ = 0;
    }

    static GLuint texture(GLenum format, int width, int height, const std::uint8_t* rgba)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return name;
    }

    // Presents the picture (rows from the top) into a "window" of the given
    // size and reads the window back, rows from the top.
    Picture present(const Picture& picture, int width, int height, bool srgbWindow)
    {
        release();
        // The game's picture is drawn with OpenGL's rows, bottom first.
        std::vector<std::uint8_t> bottomUp(picture.rgba.size());
        const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
        for (int row = 0; row < picture.height; ++row) {
            std::copy_n(
                picture.rgba.data() + stride * static_cast<std::size_t>(row), stride,
                bottomUp.data() + stride * static_cast<std::size_t>(picture.height - 1 - row));
        }
        picture_ = texture(GL_SRGB8_ALPHA8, picture.width, picture.height, bottomUp.data());
        window_ = texture(srgbWindow ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, window_, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        // Whatever the window held before is gone, bars included.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        presenter_.present(picture_, picture.width, width, height, srgbWindow, framebuffer_);

        Picture shown(width, height);
        std::vector<std::uint8_t> read(shown.rgba.size());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const std::size_t shownStride = static_cast<std::size_t>(width) * 4;
        for (int row = 0; row < height; ++row) {
            std::copy_n(read.data() + shownStride * static_cast<std::size_t>(height - 1 - row),
                        shownStride,
                        shown.rgba.data() + shownStride * static_cast<std::size_t>(row));
        }
        return shown;
    }

    static std::unique_ptr<OffscreenContext> context_;
    static bool opened_;
    static std::string openError_;
    ScaledPresenter presenter_;
    GLuint picture_ = 0;
    GLuint window_ = 0;
    GLuint framebuffer_ = 0;
};

std::unique_ptr<OffscreenContext> ScaledPresenting::context_;
bool ScaledPresenting::opened_ = false;
std::string ScaledPresenting::openError_;

void expectColour(const Picture& shown, int x, int y, Rgba want, int tolerance = 0)
{
    const Rgba got = shown.at(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
}

TEST_F(ScaledPresenting, AtAWholeScaleEachPixelBecomesABlockBetweenBlackBars)
{
    Picture picture(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture.set(x, y,
                        {static_cast<std::uint8_t>(20 + 60 * x),
                         static_cast<std::uint8_t>(30 + 50 * y), 7, 255});
        }
    }
    // The picture at twice its size in 10 x 8 and in 8 x 10: one line of bar
    // on each side; in 11 x 8 and 8 x 11 the odd line goes to the right and
    // to the bottom.
    struct Window {
        int width;
        int height;
        int left;
        int top;
    };
    for (const Window w :
         {Window{10, 8, 1, 0}, Window{8, 10, 0, 1}, Window{11, 8, 1, 0}, Window{8, 11, 0, 1}}) {
        const Picture shown = present(picture, w.width, w.height, true);
        for (int y = 0; y < w.height; ++y) {
            for (int x = 0; x < w.width; ++x) {
                const bool inside = x >= w.left && x < w.left + 8 && y >= w.top && y < w.top + 8;
                expectColour(
                    shown, x, y,
                    inside ? picture.at((x - w.left) / 2, (y - w.top) / 2) : Rgba{0, 0, 0});
            }
        }
    }
}

TEST_F(ScaledPresenting, AtOtherScalesOnlyTheSeamsBlendAndInLinearLight)
{
    // Black and white halves at one and a half times: the middle column of
    // three straddles the seam and gets half of each in linear light
    // (sRGB 188, where blending the stored values would give 128); the
    // outer columns stay pure. The same with a window that cannot encode
    // sRGB by itself.
    Picture picture(2, 2, {0, 0, 0, 255});
    picture.set(1, 0, {255, 255, 255, 255});
    picture.set(1, 1, {255, 255, 255, 255});
    const std::uint8_t half = static_cast<std::uint8_t>(sdltest::srgbByte(0.5));
    for (const bool srgbWindow : {true, false}) {
        const Picture shown = present(picture, 3, 3, srgbWindow);
        for (int y = 0; y < 3; ++y) {
            expectColour(shown, 0, y, {0, 0, 0});
            expectColour(shown, 1, y, {half, half, half}, 2);
            expectColour(shown, 2, y, {255, 255, 255}, srgbWindow ? 0 : 1);
        }
    }
}

}  // namespace
}  // namespace varkelo
