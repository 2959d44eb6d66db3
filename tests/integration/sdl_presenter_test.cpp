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

// A picture of one-pixel black and white squares, as a dither is.
Picture checkerboard(int size)
{
    Picture picture(size, size, {0, 0, 0, 255});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if ((x + y) % 2 == 1) {
                picture.set(x, y, {255, 255, 255, 255});
            }
        }
    }
    return picture;
}

TEST_F(ScaledPresenting, SmallerThanThePictureEachWindowPixelIsTheAverageOfThePixelsUnderIt)
{
    // A dither at 0.8 and at 0.774 (the picture in a 1366 x 768 window,
    // with and without the desktop's bars): blending only the two picture
    // pixels nearest a window pixel's middle breaks it into uneven runs
    // where a window pixel covers parts of three; the average of all it
    // covers, in linear light, keeps the grain's brightness everywhere.
    // Worked out here for every pixel.
    for (const auto& [pictureSize, windowSize] : {std::pair{20, 16}, std::pair{31, 24}}) {
        const Picture picture = checkerboard(pictureSize);
        const double step = static_cast<double>(pictureSize) / windowSize;
        const auto covered = [&](int window, int texel) {
            const double low = window * step;
            const double high = low + step;
            return std::max(
                0.0, std::min(high, texel + 1.0) - std::max(low, static_cast<double>(texel)));
        };
        for (const bool srgbWindow : {true, false}) {
            const Picture shown = present(picture, windowSize, windowSize, srgbWindow);
            for (int y = 0; y < windowSize; ++y) {
                for (int x = 0; x < windowSize; ++x) {
                    double light = 0.0;
                    for (int ty = 0; ty < pictureSize; ++ty) {
                        for (int tx = 0; tx < pictureSize; ++tx) {
                            light += covered(x, tx) * covered(y, ty) *
                                     sdltest::linearOfByte(picture.at(tx, ty).r);
                        }
                    }
                    light /= step * step;
                    const auto want = static_cast<std::uint8_t>(sdltest::srgbByte(light));
                    expectColour(shown, x, y, {want, want, want}, 3);
                }
            }
        }
    }
}

TEST_F(ScaledPresenting, LargerThanThePictureMostWindowPixelsAreOnePicturePixel)
{
    // Columns of one-pixel black and white at 1.125 (the picture in a
    // 1920 x 1080 screen): blending every window pixel that a seam crosses
    // would grey out seven of nine; only those a seam splits near their
    // middle are a mix, and every picture pixel still shows as itself.
    constexpr int kPicture = 8;
    constexpr int kWindow = 9;
    Picture picture(kPicture, kPicture, {0, 0, 0, 255});
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 1; x < kPicture; x += 2) {
            picture.set(x, y, {255, 255, 255, 255});
        }
    }
    const Picture shown = present(picture, kWindow, kWindow, true);
    for (int y = 0; y < kWindow; ++y) {
        int mixed = 0;
        std::vector<int> shownAsItself(kPicture, 0);
        for (int x = 0; x < kWindow; ++x) {
            const double light = sdltest::linearOfByte(shown.at(x, y).r);
            mixed += light > 0.1 && light < 0.9;
            // The picture pixel nearest this one's middle, and whether it
            // gives at least three quarters of its light.
            const int nearest = std::min(kPicture - 1, (2 * x + 1) * kPicture / (2 * kWindow));
            const double own = picture.at(nearest, 0).r == 255 ? light : 1.0 - light;
            shownAsItself[static_cast<std::size_t>(nearest)] += own >= 0.74;
        }
        EXPECT_LE(mixed, 3) << "row " << y;
        for (int x = 0; x < kPicture; ++x) {
            EXPECT_GT(shownAsItself[static_cast<std::size_t>(x)], 0)
                << "picture pixel " << x << " lost in row " << y;
        }
    }
}

}  // namespace
}  // namespace varkelo
