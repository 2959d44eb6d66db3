/*
 * Draws frames with GlRenderer on an offscreen context and checks both the number of draw calls
 * and chosen pixels, so that fewer calls never come at the price of paint order. The context is
 * opened once and shared by the suite, while each rendering test makes its own renderer with
 * start(), loads pictures under handles it picks, draws between beginFrame and endFrame, and then
 * reads the call count and the pixels. The packing tests need no context: they pass bare sizes to
 * packAtlas and check the result with expectSoundLayout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/atlas/Atlas.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

using sdltest::Picture;
using sdltest::Rgba;

constexpr int kSize = 960;

// The renderer on an offscreen context of its own, with the draw calls of
// each frame counted.
class SdlBatching : public ::testing::Test {
protected:
    // A failure to open is only recorded here; SetUp then fails each test with the stored message
    // before it touches the renderer.
    static void SetUpTestSuite()
    {
        context_ = std::make_unique<OffscreenContext>();
        opened_ = context_->open(openError_);
    }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override { ASSERT_TRUE(opened_) << openError_; }
    // The renderer shuts down while the shared context still exists, since that goes only after
    // the last test. The pointer is null when SetUp failed before start() ran.
    void TearDown() override
    {
        if (renderer_) {
            renderer_->shutdown();
        }
    }

    // A small maxSheetSize forces pictures onto separate sheets. The check on init is an EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    GlRenderer& start(int maxSheetSize = 4096)
    {
        renderer_ = std::make_unique<GlRenderer>(maxSheetSize);
        std::string error;
        EXPECT_TRUE(renderer_->init(kSize, kSize, GlRenderer::Target::Offscreen, error)) << error;
        return *renderer_;
    }

    // Call it after endFrame, when the queued quads have been drawn.
    Picture frame() const
    {
        Picture picture(kSize, kSize);
        picture.rgba = renderer_->readPixels();
        return picture;
    }

    static void setImage(GlRenderer& renderer, int handle, const Picture& picture)
    {
        renderer.setImage(handle, picture.rgba.data(), picture.width, picture.height);
    }

    std::unique_ptr<GlRenderer> renderer_;

private:
    static inline std::unique_ptr<OffscreenContext> context_;
    static inline bool opened_ = false;
    static inline std::string openError_;
};

// Alpha is not compared. The casts to int make a failure print numbers, as byte-sized channels
// would come out as characters.
void expectColour(const Picture& frame, int x, int y, Rgba expected)
{
    const Rgba c = frame.at(x, y);
    EXPECT_TRUE(c.r == expected.r && c.g == expected.g && c.b == expected.b)
        << "at " << x << "," << y << ": " << int{c.r} << " " << int{c.g} << " " << int{c.b};
}

// Tints and box colours in the tests hold the same channels packed with red in the top byte and
// alpha in the lowest, so 0xff0000ff paints kRed.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST_F(SdlBatching, InterleavedPicturesAndBoxesOnOneSheetAreOneDrawCall)
{
    GlRenderer& renderer = start();
    setImage(renderer, 1, Picture(32, 32, kGreen));
    setImage(renderer, 2, Picture(32, 32, kBlue));
    setImage(renderer, 3, Picture(960, 960, kWhite));

    renderer.beginFrame();
    // Scaled by a quarter, the 960 picture covers 240 x 240, clear of the cells that start at y
    // 300.
    renderer.drawImage(0, 0, 3, 0.25f, 0.25f, 0, 0x000000ffu);  // a black backdrop
    // Twenty cells to a row, ten rows. Each queues picture, box, picture, every one shifted 16
    // from the last so that neighbours overlap; sorting by kind would change the pixels.
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i % 20) * 48;
        const float y = static_cast<float>(i / 20) * 48 + 300;
        renderer.drawImage(x, y, 1, 1, 1, 0, 0xffffffffu);
        renderer.fillBox(x + 16, y + 16, 32, 32, 0, 0xff0000ffu);
        renderer.drawImage(x + 32, y + 32, 2, 1, 1, 0, 0xffffffffu);
    }
    renderer.endFrame();
    EXPECT_EQ(renderer.sheetCount(), 1);
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1);

    // Still painted in call order: picture, box over it, picture over both.
    const Picture f = frame();
    // The first cell has green from (0,300), red from (16,316) and blue from (32,332), each 32
    // wide. So (20,320) lies in green and red, (40,340) in red and blue, and (24,340) in red
    // alone.
    expectColour(f, 8, 308, kGreen);
    expectColour(f, 20, 320, kRed);
    expectColour(f, 40, 340, kBlue);
    expectColour(f, 24, 340, kRed);
    expectColour(f, 100, 100, {0, 0, 0, 255});
}

TEST_F(SdlBatching, RunsFollowTheSheetsInCallOrder)
{
    // Sheets of 64 texels hold one 40 x 40 picture each.
    GlRenderer& renderer = start(64);
    setImage(renderer, 1, Picture(40, 40, kGreen));
    setImage(renderer, 2, Picture(40, 40, kBlue));

    renderer.beginFrame();
    renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(20, 0, 2, 1, 1, 0, 0xffffffffu);
    renderer.fillBox(30, 30, 20, 20, 0, 0xff0000ffu);  // joins the second run
    renderer.drawImage(40, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.endFrame();
    EXPECT_EQ(renderer.sheetCount(), 2);
    EXPECT_EQ(renderer.drawCallsLastFrame(), 3);
    const Picture f = frame();
    // Along x, green spans 0 to 40, blue 20 to 60 and the second green 40 to 80; the box covers 30
    // to 50 both ways. Each probe in an overlap must show whichever was drawn last.
    expectColour(f, 10, 10, kGreen);
    expectColour(f, 30, 10, kBlue);
    expectColour(f, 35, 35, kRed);
    expectColour(f, 50, 10, kGreen);
    expectColour(f, 45, 35, kGreen);  // the last picture covers the box

    // Grouped by sheet, the same pictures need one run per sheet, and the box joins the run
    // already open.
    renderer.beginFrame();
    renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(0, 100, 1, 1, 1, 0, 0xffffffffu);
    renderer.fillBox(0, 200, 20, 20, 0, 0xff0000ffu);
    renderer.drawImage(100, 0, 2, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(100, 100, 2, 1, 1, 0, 0xffffffffu);
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 2);
}

// Opaque tiles under a white tint are copied; a later copied run joins the
// one before it when it overlaps nothing drawn in between, and keeps its
// place when it does.
TEST_F(SdlBatching, CopiedRunsJoinOnlyOverNothingDrawnBetween)
{
    GlRenderer& renderer = start();
    setImage(renderer, 1, Picture(128, 128, kGreen));  // tiled and opaque: copied
    setImage(renderer, 2, Picture(32, 32, kBlue));     // small: blended
    setImage(renderer, 3, Picture(128, 128, kRed));

    struct Case {
        const char* what;
        // The blended picture spans x 200 up to but not including 232. A start at 232 only touches
        // it, while 231 shares one column and must keep the order.
        float secondX;  // where the second copied picture goes; the blended one is at 200
        int drawCalls;
        Rgba atBlended;
    };
    const Case cases[] = {
        {"beside the blended picture", 400, 2, kBlue},
        {"touching its right edge", 232, 2, kBlue},
        {"over it", 180, 4, kRed},
        {"over its last column", 231, 4, kBlue},
    };
    for (const Case& c : cases) {
        renderer.beginFrame();
        renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
        renderer.drawImage(200, 0, 2, 1, 1, 0, 0xffffffffu);
        renderer.drawImage(c.secondX, 0, 3, 1, 1, 0, 0xffffffffu);
        // This one joins the first blended picture when the copied runs merged, giving 2 calls.
        // Otherwise the order is copied, blended, copied, blended, giving 4.
        renderer.drawImage(600, 600, 2, 1, 1, 0, 0xffffffffu);
        renderer.endFrame();
        EXPECT_EQ(renderer.drawCallsLastFrame(), c.drawCalls) << c.what;
        const Picture f = frame();
        expectColour(f, 10, 10, kGreen);
        expectColour(f, 210, 10, c.atBlended);
        expectColour(f, 231, 10, c.secondX <= 231 ? kRed : kBlue);
        // Row 100 is below the 32-high blended picture, so the second copied picture shows here in
        // every case.
        expectColour(f, static_cast<int>(c.secondX) + 100, 100, kRed);
        expectColour(f, 610, 610, kBlue);
    }
}

TEST_F(SdlBatching, PicturesLoadedLaterAreDrawnToo)
{
    GlRenderer& renderer = start();
    setImage(renderer, 1, Picture(16, 16, kGreen));
    renderer.beginFrame();
    renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.endFrame();

    // Between frames, and in the middle of one after something was drawn.
    setImage(renderer, 2, Picture(16, 16, kBlue));
    renderer.beginFrame();
    renderer.drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(20, 0, 2, 1, 1, 0, 0xffffffffu);
    // Picture 1 is already queued at this point and is drawn again afterwards; both quads must
    // still show green once the new picture is in.
    setImage(renderer, 3, Picture(16, 16, kRed));
    renderer.drawImage(40, 0, 3, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(60, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer.endFrame();
    const Picture f = frame();
    expectColour(f, 8, 8, kGreen);
    expectColour(f, 28, 8, kBlue);
    expectColour(f, 48, 8, kRed);
    expectColour(f, 68, 8, kGreen);
}

TEST_F(SdlBatching, UnknownHandlesDrawNothing)
{
    GlRenderer& renderer = start();
    setImage(renderer, 1, Picture(16, 16, kGreen));
    renderer.beginFrame();
    renderer.drawImage(0, 0, 0, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(0, 0, -1, 1, 1, 0, 0xffffffffu);
    renderer.drawImage(0, 0, 7, 1, 1, 0, 0xffffffffu);
    // Checked before endFrame, while quads that were queued by mistake would still be waiting.
    EXPECT_EQ(renderer.pendingQuads(), 0);
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 0);
}

// Padded rectangles of the layout, for checking that nothing overlaps.
struct Rect {
    int sheet;
    int x0;
    int y0;
    // x1 and y1 are exclusive, so rectangles that share an edge do not overlap.
    int x1;
    int y1;
};

// Placements match sizes by index. A negative sheet means the picture was left out and is skipped
// here; which ones may be left out is for the caller to check.
void expectSoundLayout(const std::vector<AtlasSize>& sizes, const AtlasLayout& layout,
                       int maxSheetSize)
{
    ASSERT_EQ(layout.placements.size(), sizes.size());
    ASSERT_FALSE(layout.sheets.empty());
    std::vector<Rect> rects;
    for (std::size_t sheet = 0; sheet < layout.sheets.size(); ++sheet) {
        EXPECT_LE(layout.sheets[sheet].width, maxSheetSize);
        EXPECT_LE(layout.sheets[sheet].height, maxSheetSize);
        // The white block takes the top left corner of every sheet, so it joins the overlap check
        // like a picture.
        rects.push_back({static_cast<int>(sheet), 0, 0, kAtlasWhiteBlock, kAtlasWhiteBlock});
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const AtlasPlacement& place = layout.placements[i];
        if (place.sheet < 0) {
            continue;
        }
        const AtlasSize sheet = layout.sheets[static_cast<std::size_t>(place.sheet)];
        // A placement gives the corner of the picture itself, with the border outside it. Borders
        // may not overlap either, which keeps neighbours two paddings apart.
        const Rect r{place.sheet, place.x - kAtlasPadding, place.y - kAtlasPadding,
                     place.x + sizes[i].width + kAtlasPadding,
                     place.y + sizes[i].height + kAtlasPadding};
        EXPECT_GE(r.x0, 0) << i;
        EXPECT_GE(r.y0, 0) << i;
        EXPECT_LE(r.x1, sheet.width) << i;
        EXPECT_LE(r.y1, sheet.height) << i;
        rects.push_back(r);
    }
    for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            const Rect& p = rects[a];
            const Rect& q = rects[b];
            const bool overlap =
                p.sheet == q.sheet && p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
            EXPECT_FALSE(overlap) << "rectangles " << a << " and " << b;
        }
    }
}

TEST(SdlAtlas, TheGamesPicturesFitOneSheet)
{
    std::vector<AtlasSize> sizes(6, {960, 960});
    sizes.insert(sizes.end(), 4, {512, 960});
    for (int i = 0; i < 88; ++i) {
        // Sides run from 8 to 127 in a fixed, uneven mix: i = 1 gives 45 x 61 and i = 4 gives 36 x
        // 100.
        sizes.push_back({8 + (i * 37) % 120, 8 + (i * 53) % 120});
    }
    const AtlasLayout layout = packAtlas(sizes, 4096);
    expectSoundLayout(sizes, layout, 4096);
    EXPECT_EQ(layout.sheets.size(), 1u);
    for (const AtlasPlacement& place : layout.placements) {
        EXPECT_EQ(place.sheet, 0);
    }
}

TEST(SdlAtlas, ShorterPicturesFillTheRoomBesideATallOne)
{
    // Beside a tall picture, shorter ones are stacked up to its height
    // before the sheet grows below it: all of them fit a sheet of 256, and the
    // sheet is no taller than the tall picture with its border.
    std::vector<AtlasSize> sizes{{120, 200}};
    // Two columns of four fit beside the tall one: 120 + 60 + 60 is 240 across and 4 x 40 is 160
    // down, before borders.
    sizes.insert(sizes.end(), 8, {60, 40});
    const AtlasLayout layout = packAtlas(sizes, 256);
    expectSoundLayout(sizes, layout, 256);
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_LE(layout.sheets[0].height, 204);
    for (const AtlasPlacement& place : layout.placements) {
        EXPECT_EQ(place.sheet, 0);
    }
}

TEST(SdlAtlas, SpillsOntoMoreSheetsAndLeavesOutWhatNeverFits)
{
    std::vector<AtlasSize> sizes;
    for (int i = 0; i < 60; ++i) {
        sizes.push_back({5 + (i * 29) % 90, 5 + (i * 41) % 90});
    }
    // The five sizes from here on take indexes 60 to 64, which the checks below name, so the loop
    // above must add exactly 60.
    sizes.push_back({0, 10});
    sizes.push_back({300, 10});   // wider than a sheet
    sizes.push_back({122, 126});  // a whole sheet beside the white block
    sizes.push_back({126, 122});  // a whole sheet below it
    sizes.push_back({126, 126});  // no room left for the white block
    const AtlasLayout layout = packAtlas(sizes, 128);
    expectSoundLayout(sizes, layout, 128);
    // Pictures 62 and 63 take a sheet each, and the 60 small ones, up to 94 a side, need several
    // more.
    EXPECT_GT(layout.sheets.size(), 3u);
    EXPECT_EQ(layout.placements[60].sheet, -1);
    EXPECT_EQ(layout.placements[61].sheet, -1);
    EXPECT_GE(layout.placements[62].sheet, 0);
    EXPECT_GE(layout.placements[63].sheet, 0);
    EXPECT_EQ(layout.placements[64].sheet, -1);
    for (std::size_t i = 0; i < 60; ++i) {
        EXPECT_GE(layout.placements[i].sheet, 0) << i;
    }
}

}  // namespace
}  // namespace varkelo
