#include <gtest/gtest.h>

#include "platform/WindowFit.h"

namespace varkelo {
namespace {

constexpr int kPicture = 960;

struct WindowCase {
    const char* desktop;
    PixelRect usable;
    FrameBorders borders;
    PixelRect expected;
};

// The usable areas of common desktops: some with a panel at the top, some
// with a window frame (title bar 28, sides 2, bottom 4).
const WindowCase kWindowCases[] = {
    {"3840 x 2160", {0, 0, 3840, 2160}, {}, {1440, 600, 960, 960}},
    {"3840 x 2160, framed", {0, 0, 3840, 2160}, {28, 2, 4, 2}, {1440, 612, 960, 960}},
    {"1920 x 1080", {0, 0, 1920, 1080}, {}, {480, 60, 960, 960}},
    {"1920 x 1080 below a panel, framed", {0, 40, 1920, 1040}, {28, 2, 4, 2}, {480, 92, 960, 960}},
    {"1920 x 1080 below a tall panel, framed",
     {0, 40, 1920, 980},
     {28, 2, 4, 2},
     {486, 68, 948, 948}},
    {"1366 x 768", {0, 0, 1366, 768}, {}, {299, 0, 768, 768}},
    {"1366 x 768 below a panel, framed", {0, 27, 1366, 741}, {28, 2, 4, 2}, {328, 55, 709, 709}},
    {"1280 x 720", {0, 0, 1280, 720}, {}, {280, 0, 720, 720}},
    {"800 x 600", {0, 0, 800, 600}, {}, {100, 0, 600, 600}},
    {"800 x 600, second display to the right", {1920, 0, 800, 600}, {}, {2020, 0, 600, 600}},
    {"a usable area taller than wide", {0, 0, 600, 800}, {}, {0, 100, 600, 600}},
};

TEST(WindowFit, TheWindowOpensAtFullSizeWhereItFitsAndAsTheLargestSquareElsewhere)
{
    for (const WindowCase& c : kWindowCases) {
        const PixelRect rect = chooseWindowRect(c.usable, c.borders, kPicture);
        EXPECT_EQ(rect, c.expected) << c.desktop << ": got " << rect.x << "," << rect.y << " "
                                    << rect.width << "x" << rect.height;
        // The frame fits inside the usable area.
        EXPECT_GE(rect.x - c.borders.left, c.usable.x) << c.desktop;
        EXPECT_GE(rect.y - c.borders.top, c.usable.y) << c.desktop;
        EXPECT_LE(rect.x + rect.width + c.borders.right, c.usable.x + c.usable.width) << c.desktop;
        EXPECT_LE(rect.y + rect.height + c.borders.bottom, c.usable.y + c.usable.height)
            << c.desktop;
    }
}

TEST(WindowFit, ADesktopWithNoRoomStillGetsAWindow)
{
    const PixelRect rect = chooseWindowRect({0, 0, 20, 20}, {28, 2, 4, 2}, kPicture);
    EXPECT_EQ(rect.width, 1);
    EXPECT_EQ(rect.height, 1);
}

struct PictureCase {
    const char* window;
    int drawableWidth;
    int drawableHeight;
    PixelRect expected;
    bool wholeScale;
};

const PictureCase kPictureCases[] = {
    {"exactly the picture", 960, 960, {0, 0, 960, 960}, true},
    {"a 1366 x 768 laptop, fullscreen", 1366, 768, {299, 0, 768, 768}, false},
    {"1920 x 1080, fullscreen", 1920, 1080, {420, 0, 1080, 1080}, false},
    {"3840 x 2160, fullscreen", 3840, 2160, {840, 0, 2160, 2160}, false},
    {"a high-DPI window of 960 points", 1920, 1920, {0, 0, 1920, 1920}, true},
    {"a high-DPI window at three times", 2880, 2880, {0, 0, 2880, 2880}, true},
    {"a window made tall", 960, 1200, {0, 120, 960, 960}, true},
    {"a window made wide by an odd amount", 1001, 960, {20, 0, 960, 960}, true},
    {"a window of half the size", 480, 480, {0, 0, 480, 480}, false},
    {"a window of 1 pixel", 1, 1, {0, 0, 1, 1}, false},
    {"a minimised window", 0, 0, {0, 0, 0, 0}, false},
    {"a window with no height", 960, 0, {0, 0, 0, 0}, false},
};

TEST(WindowFit, ThePictureTakesTheLargestCentredSquareAndIsSharpOnlyAtWholeScales)
{
    for (const PictureCase& c : kPictureCases) {
        const PictureFit fit = fitPicture(c.drawableWidth, c.drawableHeight, kPicture);
        EXPECT_EQ(fit.rect, c.expected) << c.window << ": got " << fit.rect.x << "," << fit.rect.y
                                        << " " << fit.rect.width << "x" << fit.rect.height;
        EXPECT_EQ(fit.wholeScale, c.wholeScale) << c.window;
    }
}

}  // namespace
}  // namespace varkelo
