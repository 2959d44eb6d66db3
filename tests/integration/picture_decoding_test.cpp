#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/PictureDecoding.h"
#include "platform/picture/PictureFile.h"
#include "platform/picture/PictureTiles.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

// A picture with some of every kind of tile: opaque, partly and fully
// transparent.
sdltest::Picture patterned(int width, int height)
{
    sdltest::Picture picture(width, height, {0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
            if (x < width / 2) {
                picture.set(x, y, {v, static_cast<std::uint8_t>(255 - v), 40, 255});
            } else if (y < height / 3) {
                picture.set(x, y, {200, v, 10, static_cast<std::uint8_t>(v | 1)});
            }
        }
    }
    return picture;
}

void writePicture(const std::string& path, const sdltest::Picture& picture)
{
    std::string error;
    ASSERT_TRUE(writePngFile(path, picture.rgba.data(), picture.width, picture.height, error))
        << error;
}

// A PNG whose header is whole (so its size is known) but whose pixels are cut off.
void writeCutOffPicture(const std::string& path)
{
    writePicture(path, patterned(200, 200));
    std::filesystem::resize_file(path, 120);
}

// Pictures decoded ahead on several threads are kept exactly as the
// renderer keeps one decoded on the spot, whatever order the threads finish
// in; each is handed over once.
TEST(PictureDecoding, APictureDecodedAheadIsKeptAsOneDecodedOnTheSpot)
{
    sdltest::TempFolder folder;
    std::vector<std::string> paths;
    const int sizes[][2] = {{4, 4}, {200, 160}, {128, 128}, {960, 64}, {30, 300}, {129, 131}};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        paths.push_back(folder.file(std::to_string(i) + "-picture.png"));
        writePicture(paths.back(), patterned(sizes[i][0], sizes[i][1]));
    }
    PictureDecoding ahead;
    ahead.start(paths, 3);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(ahead.has(path));
        KeptPicture taken;
        std::string error;
        ASSERT_TRUE(ahead.take(path, taken, error)) << error;
        DecodedPicture decoded;
        ASSERT_TRUE(decodePicture(path.c_str(), decoded, error)) << error;
        const KeptPicture direct =
            keepPicture(std::move(decoded.rgba), decoded.width, decoded.height);
        EXPECT_EQ(taken.width, direct.width);
        EXPECT_EQ(taken.height, direct.height);
        EXPECT_EQ(taken.rgba, direct.rgba);
        ASSERT_EQ(taken.tiles.size(), direct.tiles.size());
        for (std::size_t t = 0; t < taken.tiles.size(); ++t) {
            EXPECT_EQ(taken.tiles[t].offset, direct.tiles[t].offset);
            EXPECT_EQ(taken.tiles[t].opaque, direct.tiles[t].opaque);
            EXPECT_EQ(taken.tiles[t].width * taken.tiles[t].height,
                      direct.tiles[t].width * direct.tiles[t].height);
        }
        EXPECT_FALSE(ahead.has(path));
        EXPECT_FALSE(ahead.take(path, taken, error));
    }
}

// What cannot be decoded ahead is said when it is taken; what was not asked
// for, or has no header to size it by, is left to its load call.
TEST(PictureDecoding, ADamagedPictureFailsWhenItIsTakenAndTheRestIsLeftAlone)
{
    sdltest::TempFolder folder;
    const std::string good = folder.file("good.png");
    const std::string cut = folder.file("cut.png");
    const std::string garbage = folder.file("garbage.png");
    writePicture(good, patterned(140, 140));
    writeCutOffPicture(cut);
    std::FILE* file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("no picture at all", file);
    std::fclose(file);

    PictureDecoding ahead;
    ahead.start({cut, good, garbage, folder.file("missing.png")}, 2);
    KeptPicture picture;
    std::string error;
    ASSERT_TRUE(ahead.has(cut));
    EXPECT_FALSE(ahead.take(cut, picture, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ahead.take(good, picture, error)) << error;
    EXPECT_FALSE(ahead.has(garbage));
    EXPECT_FALSE(ahead.has(folder.file("missing.png")));
    EXPECT_FALSE(ahead.has(folder.file("never-asked.png")));
}

}  // namespace
}  // namespace varkelo
