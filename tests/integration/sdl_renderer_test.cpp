#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenRenderer.h"
#include "platform/picture/PictureFile.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

using sdltest::linearOfByte;
using sdltest::Picture;
using sdltest::Rgba;
using sdltest::srgbByte;

constexpr int kSize = 960;

// One offscreen renderer for the whole suite; every test draws a frame of
// its own on it.
class SdlOffscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<sdltest::TempFolder>();
        renderer_ = std::make_unique<OffscreenRenderer>();
        opened_ = renderer_->open(openError_);
    }
    static void TearDownTestSuite()
    {
        renderer_.reset();
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(opened_) << openError_; }

    // Writes the picture as a PNG file and loads it under a new handle.
    static int load(const Picture& picture)
    {
        const int handle = nextHandle_++;
        const std::string path = folder_->file("picture" + std::to_string(handle) + ".png");
        std::string error;
        EXPECT_TRUE(writePngFile(path, picture.rgba.data(), picture.width, picture.height, error))
            << error;
        EXPECT_TRUE(renderer_->loadImage(handle, path.c_str(), error)) << error;
        return handle;
    }

    static OffscreenRenderer& renderer() { return *renderer_; }

    // The frame as drawn, read back.
    static Picture frame()
    {
        Picture picture(kSize, kSize);
        picture.rgba = renderer_->readPixels();
        EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(kSize) * kSize * 4);
        return picture;
    }

private:
    static inline std::unique_ptr<sdltest::TempFolder> folder_;
    static inline std::unique_ptr<OffscreenRenderer> renderer_;
    static inline bool opened_ = false;
    static inline std::string openError_;
    static inline int nextHandle_ = 1;
};

void expectColour(const Picture& frame, int x, int y, int r, int g, int b, int tolerance = 0)
{
    const Rgba c = frame.at(x, y);
    EXPECT_NEAR(c.r, r, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(c.g, g, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(c.b, b, tolerance) << "blue at " << x << "," << y;
}

// The start colour, linear (0.1, 0.25, 0.5), as the sRGB target stores it.
const int kClearR = srgbByte(0.1);
const int kClearG = srgbByte(0.25);
const int kClearB = srgbByte(0.5);

bool isClear(const Picture& frame, int x, int y)
{
    const Rgba c = frame.at(x, y);
    return std::abs(c.r - kClearR) <= 2 && std::abs(c.g - kClearG) <= 2 &&
           std::abs(c.b - kClearB) <= 2;
}

TEST_F(SdlOffscreen, ClearsToTheLinearStartColour)
{
    renderer().startFrame();
    renderer().finishFrame();
    const Picture f = frame();
    for (const auto& [x, y] : {std::pair{0, 0}, {959, 0}, {0, 959}, {959, 959}, {480, 480}}) {
        expectColour(f, x, y, 89, 137, 188, 2);
        EXPECT_EQ(f.at(x, y).a, 255);
    }
}

TEST_F(SdlOffscreen, BlendsInLinearLight)
{
    renderer().startFrame();
    renderer().fillBox(100, 100, 200, 200, 0.0f, 0x000000ffu);
    renderer().fillBox(100, 100, 200, 200, 0.0f, 0xffffff80u);
    // A quarter-white box over the start colour, mixed in linear light too.
    renderer().fillBox(400, 100, 50, 50, 0.0f, 0xffffff40u);
    renderer().finishFrame();
    const Picture f = frame();
    // Half white over black is 0.5 in linear light, 188 in sRGB (not 128).
    expectColour(f, 200, 200, 188, 188, 188, 2);
    const double a = 0x40 / 255.0;
    expectColour(f, 425, 125, srgbByte(a + (1 - a) * 0.1), srgbByte(a + (1 - a) * 0.25),
                 srgbByte(a + (1 - a) * 0.5), 2);
}

TEST_F(SdlOffscreen, PictureAtIntegerPositionReproducesItsTexels)
{
    Picture picture(17, 13);
    std::uint32_t seed = 12345;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.set(
                x, y,
                {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                 static_cast<std::uint8_t>(seed >> 8), 255});
        }
    }
    const int handle = load(picture);
    renderer().startFrame();
    renderer().drawImage(37, 51, handle, 1, 1, 0, 0xffffffffu);
    // Positions are truncated toward zero: these land on (300, 400) and
    // (-3, 600), not (301, 401) or (-4, 600).
    renderer().drawImage(300.9f, 400.7f, handle, 1, 1, 0, 0xffffffffu);
    renderer().drawImage(-3.5f, 600.0f, handle, 1, 1, 0, 0xffffffffu);
    renderer().finishFrame();
    const Picture f = frame();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba t = picture.at(x, y);
            expectColour(f, 37 + x, 51 + y, t.r, t.g, t.b);
            expectColour(f, 300 + x, 400 + y, t.r, t.g, t.b);
            if (x >= 3) {
                expectColour(f, x - 3, 600 + y, t.r, t.g, t.b);
            }
        }
    }
    // Nothing around it.
    for (int x = 35; x < 37 + picture.width + 2; ++x) {
        EXPECT_TRUE(isClear(f, x, 50)) << x;
        EXPECT_TRUE(isClear(f, x, 51 + picture.height)) << x;
    }
    for (int y = 50; y < 51 + picture.height + 1; ++y) {
        EXPECT_TRUE(isClear(f, 36, y)) << y;
        EXPECT_TRUE(isClear(f, 37 + picture.width, y)) << y;
    }
}

TEST_F(SdlOffscreen, ColourMultipliesThePictureInLinearLight)
{
    const int white = load(Picture(8, 8, {255, 255, 255, 255}));
    const int dark = load(Picture(8, 8, {64, 128, 255, 255}));
    renderer().startFrame();
    renderer().drawImage(10, 10, white, 1, 1, 0, 0xff0000ffu);
    renderer().drawImage(30, 10, white, 1, 1, 0, 0x808080ffu);
    renderer().drawImage(50, 10, dark, 1, 1, 0, 0x40ff80ffu);
    renderer().drawImage(70, 10, white, 1, 1, 0, 0xffffff00u);
    renderer().finishFrame();
    const Picture f = frame();
    expectColour(f, 14, 14, 255, 0, 0);
    expectColour(f, 34, 14, 128, 128, 128, 1);
    // 64 x 64 is 9 in linear light; multiplying the sRGB bytes would give 16.
    expectColour(f, 54, 14, srgbByte(linearOfByte(64) * linearOfByte(64)), 128,
                 srgbByte(linearOfByte(128)), 1);
    EXPECT_EQ(srgbByte(linearOfByte(64) * linearOfByte(64)), 9);
    EXPECT_TRUE(isClear(f, 74, 14));
}

// A large picture is drawn by its non-empty tiles, opaque ones without
// blending and, under a white tint, copied as they are. Whatever the tint,
// the frame must match the same picture drawn in small pieces (which are
// never tiled), within one step: tiles around a single visible texel, edge
// tiles narrower than the rest, translucent texels next to opaque ones and
// tiles hanging over the target's edges included.
TEST_F(SdlOffscreen, LargePictureDrawnByTilesMatchesItsPieces)
{
    constexpr int kWidth = 203;
    constexpr int kHeight = 141;
    Picture picture(kWidth, kHeight, {0, 0, 0, 0});
    std::uint32_t seed = 777;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < 90) {  // opaque block
                picture.set(x, y, {next(), next(), next(), 255});
            } else if (x < 150 && y < 100) {  // translucent, alpha from 1 up
                picture.set(x, y, {next(), next(), next(), static_cast<std::uint8_t>(1 + x + y)});
            } else if (x >= 190 && y >= 130) {  // the narrow edge tiles, opaque
                picture.set(x, y, {next(), next(), next(), 255});
            }
        }
    }
    picture.set(170, 60, {250, 20, 90, 255});  // alone in empty tiles
    picture.set(171, 61, {30, 240, 60, 7});

    // The same picture in pieces under the tiled size.
    constexpr int kPieces = 2;
    const int pieceWidth = (kWidth + kPieces - 1) / kPieces;
    const int pieceHeight = (kHeight + kPieces - 1) / kPieces;
    ASSERT_LT(pieceWidth, GlRenderer::kTiledPictureSize);
    const int whole = load(picture);
    std::vector<std::pair<std::pair<int, int>, int>> pieces;
    for (int top = 0; top < kHeight; top += pieceHeight) {
        for (int left = 0; left < kWidth; left += pieceWidth) {
            const int w = std::min(pieceWidth, kWidth - left);
            const int h = std::min(pieceHeight, kHeight - top);
            Picture piece(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    piece.set(x, y, picture.at(left + x, top + y));
                }
            }
            pieces.push_back({{left, top}, load(piece)});
        }
    }

    const std::pair<int, int> places[] = {{37, 51}, {-61, 870}, {800, -45}};
    auto draw = [&](bool tiled, std::uint32_t tint) {
        renderer().startFrame();
        renderer().fillBox(0, 0, kSize, kSize, 0.0f, 0x4080c0ffu);
        for (const auto& [px, py] : places) {
            if (tiled) {
                renderer().drawImage(static_cast<float>(px), static_cast<float>(py), whole, 1, 1, 0,
                                     tint);
                continue;
            }
            for (const auto& [at, handle] : pieces) {
                renderer().drawImage(static_cast<float>(px + at.first),
                                     static_cast<float>(py + at.second), handle, 1, 1, 0, tint);
            }
        }
        renderer().finishFrame();
        return frame();
    };
    for (const std::uint32_t tint : {0xffffffffu, 0xa0ff40ffu, 0xffffff80u, 0xffffff00u}) {
        const Picture byTiles = draw(true, tint);
        const Picture byPieces = draw(false, tint);
        int differing = 0;
        for (const auto& [px, py] : places) {
            for (int y = std::max(0, py - 2); y < std::min(kSize, py + kHeight + 2); ++y) {
                for (int x = std::max(0, px - 2); x < std::min(kSize, px + kWidth + 2); ++x) {
                    const Rgba a = byTiles.at(x, y);
                    const Rgba b = byPieces.at(x, y);
                    const bool close = std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 &&
                                       std::abs(a.b - b.b) <= 1;
                    if (!close && differing++ < 5) {
                        ADD_FAILURE() << "tint " << std::hex << tint << std::dec << " at " << x
                                      << "," << y << ": " << int{a.r} << " " << int{a.g} << " "
                                      << int{a.b} << " by tiles, " << int{b.r} << " " << int{b.g}
                                      << " " << int{b.b} << " by pieces";
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "tint " << std::hex << tint;
    }
    // The lone texel is there, and under a white tint opaque texels are
    // their own bytes.
    const Picture white = draw(true, 0xffffffffu);
    expectColour(white, 37 + 170, 51 + 60, 250, 20, 90);
    for (const auto& [x, y] : {std::pair{0, 0}, {89, 140}, {45, 70}, {202, 140}, {190, 130}}) {
        const Rgba t = picture.at(x, y);
        expectColour(white, 37 + x, 51 + y, t.r, t.g, t.b);
    }
}

// A large picture is on the sheets as its non-empty tiles only: scaled,
// turned, and after a later load has laid the sheets out again, every texel
// still lands where it belongs and the empty tiles stay empty.
TEST_F(SdlOffscreen, TiledPictureScalesTurnsAndOutlivesANewLayout)
{
    constexpr int kWidth = 150;
    constexpr int kHeight = 130;
    Picture picture(kWidth, kHeight, {0, 0, 0, 0});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Opaque blocks in a sparse pattern of 8 x 8 tiles, with a
            // texel pattern that tells every texel from its neighbours.
            if ((x / 8 + 2 * (y / 8)) % 3 == 0 || (x >= 140 && y >= 120)) {
                picture.set(x, y,
                            {static_cast<std::uint8_t>(x + 50), static_cast<std::uint8_t>(y + 60),
                             static_cast<std::uint8_t>((x * 7 + y * 13) % 256), 255});
            }
        }
    }
    const int handle = load(picture);
    auto expectPicture = [&](const Picture& f, auto placeOf, const char* how) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto [fx, fy] = placeOf(x, y);
                const Rgba t = picture.at(x, y);
                const Rgba c = f.at(fx, fy);
                const bool right =
                    t.a == 0 ? isClear(f, fx, fy) : c.r == t.r && c.g == t.g && c.b == t.b;
                if (!right && wrong++ < 5) {
                    ADD_FAILURE() << how << ": texel " << x << "," << y << " at " << fx << ","
                                  << fy;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << how;
    };

    auto drawAll = [&]() {
        renderer().startFrame();
        renderer().drawImage(10, 20, handle, 1, 1, 0, 0xffffffffu);
        renderer().drawImage(200, 20, handle, 2, 3, 0, 0xffffffffu);
        renderer().drawImage(900, 400, handle, 1, 1, std::numbers::pi_v<float> / 2, 0xffffffffu);
        renderer().finishFrame();
        return frame();
    };
    auto check = [&](const Picture& f) {
        expectPicture(
            f,
            [](int x, int y) {
                return std::pair{10 + x, 20 + y};
            },
            "as it is");
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 2}}) {
            expectPicture(
                f,
                [&](int x, int y) {
                    return std::pair{200 + 2 * x + dx, 20 + 3 * y + dy};
                },
                "scaled 2 x 3");
        }
        // A quarter turn clockwise about the top-left corner.
        expectPicture(
            f,
            [](int x, int y) {
                return std::pair{899 - y, 400 + x};
            },
            "turned");
    };
    const Picture before = drawAll();
    check(before);

    // A picture loaded now lays the sheets out anew, the tiled one read back.
    load(Picture(3, 3, {255, 0, 0, 255}));
    const Picture after = drawAll();
    check(after);
    EXPECT_EQ(before.rgba, after.rgba);
}

TEST_F(SdlOffscreen, PictureIsScaledFromItsTopLeftCorner)
{
    Picture picture(2, 2);
    picture.set(0, 0, {255, 0, 0, 255});
    picture.set(1, 0, {0, 255, 0, 255});
    picture.set(0, 1, {0, 0, 255, 255});
    picture.set(1, 1, {255, 255, 0, 255});
    const int handle = load(picture);
    renderer().startFrame();
    renderer().drawImage(200, 200, handle, 3, 2, 0, 0xffffffffu);
    renderer().finishFrame();
    const Picture f = frame();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const Rgba t = picture.at(x / 3, y / 2);
            expectColour(f, 200 + x, 200 + y, t.r, t.g, t.b);
        }
    }
    EXPECT_TRUE(isClear(f, 206, 201));
    EXPECT_TRUE(isClear(f, 201, 204));
}

TEST_F(SdlOffscreen, TurnsClockwiseAboutTheTopLeftCorner)
{
    // A 4 x 2 picture at scale 10 with its corners marked.
    Picture picture(4, 2, {255, 255, 255, 255});
    picture.set(0, 0, {255, 0, 0, 255});
    picture.set(3, 0, {0, 255, 0, 255});
    picture.set(0, 1, {0, 0, 255, 255});
    const int handle = load(picture);
    const float quarter = std::numbers::pi_v<float> / 2;
    renderer().startFrame();
    renderer().fillBox(400, 300, 100, 20, quarter, 0xff00ffffu);
    renderer().drawImage(700, 100, handle, 10, 10, quarter, 0xffffffffu);
    renderer().finishFrame();
    const Picture f = frame();

    // The 100 x 20 box now hangs down and to the left of its corner.
    expectColour(f, 390, 350, 255, 0, 255);
    expectColour(f, 381, 302, 255, 0, 255);
    expectColour(f, 398, 397, 255, 0, 255);
    EXPECT_TRUE(isClear(f, 450, 310));  // where it was before turning
    EXPECT_TRUE(isClear(f, 410, 350));
    EXPECT_TRUE(isClear(f, 390, 295));  // a counter-clockwise turn goes up
    EXPECT_TRUE(isClear(f, 390, 405));
    EXPECT_TRUE(isClear(f, 375, 350));

    // The picture's top edge runs down along x 690..700, its left edge
    // leftwards from the corner.
    expectColour(f, 695, 105, 255, 0, 0);  // texel (0, 0)
    expectColour(f, 695, 135, 0, 255, 0);  // texel (3, 0)
    expectColour(f, 685, 105, 0, 0, 255);  // texel (0, 1)
    expectColour(f, 685, 135, 255, 255, 255);
    EXPECT_TRUE(isClear(f, 705, 105));
    EXPECT_TRUE(isClear(f, 675, 105));
}

TEST_F(SdlOffscreen, BoxSizesAreTruncatedTowardZero)
{
    renderer().startFrame();
    // Spans x -1..2 and y 10..14.
    renderer().fillBox(-1.5f, 10.9f, 3.9f, 4.99f, 0.0f, 0xffffffffu);
    renderer().finishFrame();
    const Picture f = frame();
    expectColour(f, 0, 10, 255, 255, 255);
    expectColour(f, 1, 13, 255, 255, 255);
    EXPECT_TRUE(isClear(f, 2, 12));
    EXPECT_TRUE(isClear(f, 0, 9));
    EXPECT_TRUE(isClear(f, 0, 14));
}

TEST_F(SdlOffscreen, WritesTheFinishedFrameAsPng)
{
    renderer().startFrame();
    renderer().fillBox(0, 0, 10, 5, 0.0f, 0xff0000ffu);
    renderer().finishFrame();
    // A frame begun but not finished does not change what is read back.
    renderer().startFrame();
    renderer().fillBox(0, 0, 960, 960, 0.0f, 0x00ff00ffu);

    sdltest::TempFolder folder;
    const std::string path = folder.file("frame.png");
    std::string error;
    ASSERT_TRUE(renderer().writePng(path, error)) << error;
    DecodedPicture written;
    ASSERT_TRUE(decodePicture(path.c_str(), written, error)) << error;
    ASSERT_EQ(written.width, kSize);
    ASSERT_EQ(written.height, kSize);
    Picture f(kSize, kSize);
    f.rgba = written.rgba;
    expectColour(f, 9, 0, 255, 0, 0);  // row 0 is the top
    expectColour(f, 0, 4, 255, 0, 0);
    EXPECT_TRUE(isClear(f, 10, 0));
    EXPECT_TRUE(isClear(f, 0, 5));
    EXPECT_TRUE(isClear(f, 500, 959));
    renderer().finishFrame();
}

TEST_F(SdlOffscreen, ReportsPicturesThatCannotBeLoaded)
{
    sdltest::TempFolder folder;
    std::string error;
    EXPECT_FALSE(renderer().loadImage(900, folder.file("missing.png").c_str(), error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

// With small sheets a large picture's tiles spread over several of them, and
// it still draws whole, unturned and turned.
TEST(SdlSmallSheets, TilesOfOnePictureOnSeveralSheetsDrawAsOne)
{
    OffscreenContext context;
    std::string error;
    ASSERT_TRUE(context.open(error)) << error;
    GlRenderer renderer(128);
    ASSERT_TRUE(renderer.init(kSize, kSize, GlRenderer::Target::Offscreen, error)) << error;
    constexpr int kWidth = 200;
    constexpr int kHeight = 150;
    Picture picture(kWidth, kHeight, {0, 0, 0, 0});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if ((x / 8 + y / 8) % 2 == 0) {
                picture.set(x, y,
                            {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                             static_cast<std::uint8_t>(x ^ y), 255});
            }
        }
    }
    renderer.setImage(1, picture.rgba.data(), kWidth, kHeight);
    renderer.beginFrame();
    renderer.drawImage(30, 40, 1, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(700, 400, 1, 1, 1, std::numbers::pi_v<float> / 2, 0xffffffffu);
    renderer.endFrame();
    EXPECT_GT(renderer.sheetCount(), 1);
    Picture f(kSize, kSize);
    f.rgba = renderer.readPixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba t = picture.at(x, y);
            for (const auto& [fx, fy] : {std::pair{30 + x, 40 + y}, {699 - y, 400 + x}}) {
                const Rgba c = f.at(fx, fy);
                const bool right =
                    t.a == 0 ? isClear(f, fx, fy) : c.r == t.r && c.g == t.g && c.b == t.b;
                if (!right && wrong++ < 5) {
                    ADD_FAILURE() << "texel " << x << "," << y << " at " << fx << "," << fy;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    renderer.shutdown();
}

}  // namespace
}  // namespace varkelo
