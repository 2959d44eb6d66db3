/*
 * Checks how SdlPlatform loads pictures and sounds, using small files made on the spot, and which
 * video drivers count as showing nothing. Loads meant to succeed run in the test process itself.
 * Loads meant to fail run inside EXPECT_EXIT in a child process, because a failed load ends the
 * program with code 1. The helpers run there exit with code 0 if the loads return, so a load that
 * wrongly succeeds fails the test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/PictureFile.h"
#include "platform/window/DisplayCheck.h"
#include "platform/window/SdlPlatform.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

void writePicture(const std::string& path, int width, int height)
{
    const sdltest::Picture picture(width, height, {10, 20, 30, 255});
    std::string error;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(writePngFile(path, picture.rgba.data(), width, height, error)) << error;
}

TEST(SdlPlatformLoading, APathLoadedAgainGivesTheSameHandle)
{
    sdltest::TempFolder folder;
    writePicture(folder.file("a.png"), 4, 4);
    writePicture(folder.file("b.png"), 8, 2);
    SdlPlatform platform;
    const ImageHandle a = platform.loadImage(folder.file("a.png").c_str());
    const ImageHandle b = platform.loadImage(folder.file("b.png").c_str());
    EXPECT_GE(a, 1);
    EXPECT_NE(a, b);
    // Both paths are loaded before either is repeated, so remembering just the last path would not
    // be enough to pass.
    EXPECT_EQ(platform.loadImage(folder.file("a.png").c_str()), a);
    EXPECT_EQ(platform.loadImage(folder.file("b.png").c_str()), b);
}

// The failure shows a message box; with no display to show it on, the
// process must still end promptly with the message on standard error.
void loadWithoutDisplay(bool picture, const std::string& path)
{
    // Changes the environment of the death test's child only; the test process keeps its display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // If the message box hangs, SIGALRM kills the child after 30 seconds. Death by signal is not
    // exit code 1, so the test fails instead of blocking the run.
    alarm(30);
    SdlPlatform platform;
    if (picture) {
        platform.loadImage(path.c_str());
    } else {
        platform.loadSound(path.c_str());
    }
    std::fprintf(stderr, "load returned\n");
    std::exit(0);
}

class SdlPlatformLoadFailure : public ::testing::Test {
protected:
    // In this style the child starts the test program afresh and runs the test again up to its
    // EXPECT_EXIT, so the set-up and file writing ahead of it happen there too.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    sdltest::TempFolder folder_;
};

TEST_F(SdlPlatformLoadFailure, MissingPictureEndsTheProgram)
{
    const std::string path = folder_.file("no-such-picture.png");
    EXPECT_EXIT(loadWithoutDisplay(true, path), ::testing::ExitedWithCode(1),
                "^テクスチャ「.*no-such-picture\\.png」の読み込みに失敗しました。\n"
                "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。");
}

TEST_F(SdlPlatformLoadFailure, UndecodablePictureEndsTheProgram)
{
    // The file exists and can be opened, so this reaches the decoding failure rather than the
    // missing-file one.
    const std::string path = folder_.file("garbage.png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a picture", file);
    std::fclose(file);
    EXPECT_EXIT(loadWithoutDisplay(true, path), ::testing::ExitedWithCode(1),
                "テクスチャ「.*garbage\\.png」");
}

// The size is read from the header before anything is decoded: a picture
// larger than 4096 on a side fails like a missing one.
TEST_F(SdlPlatformLoadFailure, APictureOver4096PixelsOnASideEndsTheProgram)
{
    // One side at a time is over the limit, and the other is 1, so a check of only the width or of
    // the total pixel count would let one of them through.
    for (const auto& [width, height] : {std::pair{4097, 1}, std::pair{1, 4097}}) {
        const std::string path = folder_.file("wide.png");
        writePicture(path, width, height);
        EXPECT_EXIT(loadWithoutDisplay(true, path), ::testing::ExitedWithCode(1),
                    "テクスチャ「.*wide\\.png」")
            << width << " x " << height;
    }
}

TEST(SdlPlatformLoading, APictureOf4096PixelsOnASideLoads)
{
    sdltest::TempFolder folder;
    writePicture(folder.file("wide.png"), 4096, 1);
    writePicture(folder.file("tall.png"), 1, 4096);
    // These loads run in the test process, so a limit set one pixel too low would end the whole
    // test program, not just fail this test.
    SdlPlatform platform;
    EXPECT_GE(platform.loadImage(folder.file("wide.png").c_str()), 1);
    EXPECT_GE(platform.loadImage(folder.file("tall.png").c_str()), 1);
}

TEST(DisplayCheck, OnlyADriverThatShowsNothingAndWasNotAskedForIsRefused)
{
    // A null current driver stands for none at all and is refused. An empty request counts as no
    // request, while naming the invisible driver explicitly allows it.
    const struct {
        const char* current;
        const char* requested;
        bool refused;
    } cases[] = {
        {"x11", nullptr, false},           {"wayland", nullptr, false},
        {"KMSDRM", nullptr, false},        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},          {"evdev", nullptr, true},
        {nullptr, nullptr, true},          {"offscreen", "", true},
        {"offscreen", "offscreen", false}, {"dummy", "dummy", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isInvisibleFallback(c.current, c.requested), c.refused)
            << (c.current ? c.current : "none") << " / " << (c.requested ? c.requested : "unset");
    }
}

// Pictures decoded ahead still fail in the order the game loads them: a
// damaged one loaded before a missing one is the one named, and it fails
// before the first sound is loaded.
void loadAheadWithoutDisplay(const std::vector<std::string>& pictures, const std::string& sound)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    alarm(30);
    SdlPlatform platform;
    // Has to return even with damaged or missing files in the list; the failure belongs to the
    // loadImage call for that path below.
    platform.decodePicturesAhead(pictures);
    for (const std::string& path : pictures) {
        platform.loadImage(path.c_str());
    }
    platform.loadSound(sound.c_str());
    std::fprintf(stderr, "loads returned\n");
    std::exit(0);
}

TEST_F(SdlPlatformLoadFailure, PicturesDecodedAheadFailInTheOrderTheyAreLoaded)
{
    const std::string good = folder_.file("good.png");
    const std::string cut = folder_.file("cut.png");
    writePicture(good, 200, 200);
    writePicture(cut, 200, 200);
    // The PNG signature (8 bytes) and header chunk (25) end at byte 33, so the size still reads as
    // 200 x 200 and only decoding the pixels fails.
    std::filesystem::resize_file(cut, 120);  // the header whole, the pixels not
    // The missing picture comes third, so reporting absent files before damaged ones would name
    // the wrong file. The sound is not reached.
    EXPECT_EXIT(loadAheadWithoutDisplay({good, cut, folder_.file("missing.png")}, "none.mp3"),
                ::testing::ExitedWithCode(1), "^テクスチャ「.*cut\\.png」");
    // Here the sound is what is missing; the picture must still be the one named.
    EXPECT_EXIT(loadAheadWithoutDisplay({good, cut}, folder_.file("missing.mp3")),
                ::testing::ExitedWithCode(1), "^テクスチャ「.*cut\\.png」");
}

TEST_F(SdlPlatformLoadFailure, MissingSoundEndsTheProgram)
{
    const std::string path = folder_.file("no-such-sound.mp3");
    EXPECT_EXIT(loadWithoutDisplay(false, path), ::testing::ExitedWithCode(1),
                "^サウンドデータ「.*no-such-sound\\.mp3」の読み込みに失敗しました。\n"
                "指定したパスが正しいか");
}

}  // namespace
}  // namespace varkelo
