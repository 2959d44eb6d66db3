/*
 * Holds the game's loader and the replay tool to the same verdict on the same picture and sound
 * files. One table of cases goes through both: through SdlPlatform in a child process, and through
 * varkelo-replay run in a changed copy of Resources/. A failed load ends its process, so each
 * verdict is read from the exit code and standard error. The later tests fill the budget for
 * decoded pictures, first by itself and then through both loaders, and wrap the failure message to
 * the width of its box.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/LoadFailure.h"
#include "platform/picture/PictureBudget.h"
#include "platform/picture/PictureFile.h"
#include "platform/window/SdlPlatform.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so callers that index into the
// result rely on the file being there.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 16-bit stereo PCM WAV of a tenth of a second of a steady level.
std::string wavFile()
{
    // 4410 frames at 44100 a second are the tenth of a second. Each frame takes 4 bytes (two
    // channels of 2 bytes), so the data is 17640 bytes long.
    const std::uint32_t frames = 4410;
    std::string bytes = "RIFF";
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // WAV numbers are little-endian: the lowest byte goes first, and the cast drops the
            // higher ones.
            bytes += static_cast<char>(v >> (8 * i));
        }
    };
    const auto u16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v);
        bytes += static_cast<char>(v >> 8);
    };
    // The RIFF size counts everything after itself: 36 bytes of headers and the samples, here
    // 17676.
    u32(36 + frames * 4);
    bytes += "WAVEfmt ";
    // The format chunk, 16 bytes long: PCM, two channels, the sample rate, bytes a second, bytes a
    // frame, bits a sample.
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    bytes += "data";
    u32(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        u16(4000);
    }
    return bytes;
}

const fs::path kResources = fs::path(test::binDir()) / "Resources";
// Relative to the folder the tool runs in, so the same string names the file to replace and the
// file in the tool's message. Comparing with kPicture is also how the tests tell a picture case
// from a sound case.
const std::string kPicture = "Resources/Images/Game/gameUI.png";
const std::string kSound = "Resources/Sounds/Common/button.mp3";

// The cases differ only in the bytes of one of the game's own files.
struct AssetCase {
    const char* name;
    std::string file;
    std::string bytes;
    // The verdict expected of the game and of the tool alike.
    bool loads;
};

// Needs the built Resources/ in place: the offsets below count on a picture longer than 53 bytes,
// with its image data in one chunk straight after the header.
std::vector<AssetCase> assetCases()
{
    const std::string png = readAll(kResources / "Images/Game/gameUI.png");
    const std::string mp3 = readAll(kResources / "Sounds/Common/button.mp3");
    // The image data starts after the signature, the header chunk and the
    // image data chunk's length and type; a byte in its middle is flipped.
    std::string flipped = png;
    // 33 is the 8-byte signature and the 25-byte header chunk, and 8 more skip the image data
    // chunk's length and type. The 53 taken off the size are those 41 bytes and the 12 of the end
    // chunk, so half of the rest lands in the compressed data.
    flipped[33 + 8 + (png.size() - 53) / 2] ^= 0x01;
    std::string flippedCheck = png;
    flippedCheck[png.size() - 12 - 1] ^= 0x01;  // the image data's check sum
    return {
        {"the picture as it is", kPicture, png, true},
        {"one flipped byte in the picture's compressed data", kPicture, flipped, false},
        {"one flipped byte in the picture's image data check sum", kPicture, flippedCheck, false},
        {"the picture cut off at three quarters", kPicture, png.substr(0, png.size() * 3 / 4),
         false},
        // Both decoders stop at the end of the image data.
        {"the picture without its end chunk", kPicture, png.substr(0, png.size() - 12), true},
        {"the sound as it is", kSound, mp3, true},
        {"a WAV named .mp3", kSound, wavFile(), false},
        {"the sound cut to its first 300 bytes", kSound, mp3.substr(0, 300), false},
    };
}

// The game's loader, in a process of its own: exit 1 with the load failure,
// or 0 once the file loaded.
void loadInTheGame(bool picture, const std::string& path)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // SDL has no driver of this name, so no sound device opens. The sound cases still expect a
    // damaged file to be refused.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // A load that hangs is ended by SIGALRM, which matches neither expected exit code, so the case
    // fails instead of blocking the test run.
    alarm(30);
    SdlPlatform platform;
    if (picture) {
        platform.loadImage(path.c_str());
    } else {
        platform.loadSound(path.c_str());
    }
    // Reached only when the load came back: a refused file has ended the process with 1 before
    // this.
    std::exit(0);
}

TEST(AssetJudgement, TheGamesLoaderTakesOnlyWholeFilesOfTheirKind)
{
    // In this style the child starts the test program afresh and runs this test from its top up to
    // the death statement, so it sets up the folder and writes the case's file itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sdltest::TempFolder folder;
    for (const AssetCase& c : assetCases()) {
        const bool picture = c.file == kPicture;
        const std::string path = folder.file(picture ? "picture.png" : "sound.mp3");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        if (c.loads) {
            EXPECT_EXIT(loadInTheGame(picture, path), ::testing::ExitedWithCode(0), "") << c.name;
        } else {
            // The pattern is searched for in the child's standard error. It leaves the folder open
            // and fixes only the file's name and the kind of asset.
            EXPECT_EXIT(loadInTheGame(picture, path), ::testing::ExitedWithCode(1),
                        picture ? "テクスチャ「.*picture\\.png」の読み込みに失敗しました"
                                : "サウンドデータ「.*sound\\.mp3」の読み込みに失敗しました")
                << c.name;
        }
    }
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// A copy of the game's Resources/ with some files replaced, and the tool run
// for a frame in it.
ToolRun runToolWith(const std::vector<std::pair<std::string, std::string>>& files,
                    const fs::path& work)
{
    // Starting from a full new copy keeps a file replaced for one case from reaching the next.
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(kResources, work / "Resources", fs::copy_options::recursive);
    for (const auto& [file, bytes] : files) {
        std::ofstream(work / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The order of the redirections matters: standard error is first sent to the pipe that
    // runCommand reads, then standard output alone is dropped. Swapped, both would be lost. A run
    // cut off by timeout exits with 124, which is neither verdict.
    const test::CommandResult result =
        test::runCommand("cd " + work.string() + " && env -u DISPLAY timeout 120 " +
                         test::binDir() + "/varkelo-replay --frames 1 2>&1 >/dev/null");
    return {result.exitCode, result.output};
}

// The whole of the tool's standard error for a refused file, compared exactly, so one extra line
// fails the case. The file appears twice: as the game asks for it, after "./", and as the full
// path below the work folder.
std::string failureText(bool picture, const std::string& file, const fs::path& work)
{
    return std::string(picture ? "テクスチャ「./" : "サウンドデータ「./") + file +
           "」の読み込みに失敗しました。\n"
           "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。\n"
           "Could not load " +
           (work / file).string() + "; Resources/ was looked for in " + work.string() +
           " (working directory).\n";
}

TEST(AssetJudgement, TheToolFailsExactlyWhereTheGameFails)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-judgement-" + std::to_string(::getpid()));
    for (const AssetCase& c : assetCases()) {
        const ToolRun run = runToolWith({{c.file, c.bytes}}, work);
        if (c.loads) {
            EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.out;
            // A good file must also load without a warning.
            EXPECT_EQ(run.out, "") << c.name;
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.out;
            EXPECT_EQ(run.out, failureText(c.file == kPicture, c.file, work)) << c.name;
        }
    }
    fs::remove_all(work);
}

// 256 MiB of decoded pictures at 4 bytes a pixel: four of 4096 x 4096.
TEST(AssetJudgement, ThePictureBudgetIs256MiBDecoded)
{
    // 4096 x 4096 pixels at 4 bytes are 67108864 bytes, and four times that is exactly 268435456.
    PictureBudget budget;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(budget.take(4096, 4096)) << i;
    }
    EXPECT_EQ(budget.used(), 268435456u);
    EXPECT_FALSE(budget.take(1, 1));
    // A picture without pixels costs nothing, so it is accepted even by a full budget.
    EXPECT_TRUE(budget.take(0, 0));
    EXPECT_EQ(budget.used(), 268435456u);

    PictureBudget nearlyFull;
    // Leaves room for exactly 4096 pixels. A row of 4097 is one too many, and the row of 4096 then
    // fits only if the refused one took nothing.
    ASSERT_TRUE(nearlyFull.take(4096, 4096 * 4 - 1));
    EXPECT_FALSE(nearlyFull.take(4097, 1));  // refused whole, not counted in
    EXPECT_TRUE(nearlyFull.take(4096, 1));
    EXPECT_FALSE(nearlyFull.take(1, 1));
    // Sides that would overflow a 64-bit count of bytes.
    PictureBudget empty;
    // At 4 bytes a pixel this comes to 2^64 - 2^34 + 4 bytes, past what a signed 64-bit number
    // holds.
    EXPECT_FALSE(empty.take(0x7fffffff, 0x7fffffff));
    EXPECT_EQ(empty.used(), 0u);
}

std::string hugePng(const sdltest::TempFolder& folder)
{
    const sdltest::Picture picture(4096, 4096, {40, 80, 120, 255});
    std::string error;
    const std::string path = folder.file("huge.png");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_TRUE(writePngFile(path, picture.rgba.data(), 4096, 4096, error)) << error;
    return readAll(path);
}

// Ten opaque 4096 x 4096 pictures of a few kilobytes each: the game and the
// tool take the game's own pictures and three of them, and refuse the next.
TEST(AssetJudgement, APictureOverTheBudgetFailsToLoadInTheGameAndTheTool)
{
    sdltest::TempFolder folder;
    const std::string huge = hugePng(folder);
    // Ten such files stay under 10 MiB on disk, so a refusal below can only come from counting the
    // decoded size.
    ASSERT_LT(huge.size(), 1u << 20);
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::vector<std::string> paths;
        for (int i = 0; i < 10; ++i) {
            paths.push_back(folder.file("huge-" + std::to_string(i) + ".png"));
            std::ofstream(paths.back(), std::ios::binary) << huge;
        }
        const auto loadAll = [&] {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            alarm(60);
            SdlPlatform platform;
            for (const std::string& path : paths) {
                platform.loadImage(path.c_str());
                // Leaves a trace in standard error of how far the loading came, for the pattern
                // below.
                std::fprintf(stderr, "loaded %s\n", path.c_str());
            }
            std::exit(0);
        };
        // Nothing else is loaded here, so four pictures of 64 MiB fill the budget exactly. The
        // line for huge-3 must be followed directly by the refusal of huge-4, the fifth.
        EXPECT_EXIT(loadAll(), ::testing::ExitedWithCode(1),
                    "loaded .*huge-3\\.png\n"
                    "テクスチャ「.*huge-4\\.png」の読み込みに失敗しました");
    }
    // In load order: the slot's two pictures, the game's panel, the ship.
    const std::vector<std::string> replaced = {
        "Resources/Images/Game/Slot/slot.png", "Resources/Images/Game/Slot/slotStopLamp.png",
        "Resources/Images/Game/gameUI.png", "Resources/Images/Game/Player/player.png"};
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-budget-" + std::to_string(::getpid()));
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& file : replaced) {
        files.emplace_back(file, huge);
    }
    // Three take 192 MiB and leave 64 MiB, which must be enough for the rest of the game's
    // pictures.
    const ToolRun three = runToolWith({files.begin(), files.begin() + 3}, work);
    EXPECT_EQ(three.exitCode, 0) << three.out;
    // Four alone would just fit. The last is refused because pictures of the game's own have been
    // loaded before it, and the message must name that last one.
    const ToolRun four = runToolWith(files, work);
    EXPECT_EQ(four.exitCode, 1) << four.out;
    EXPECT_EQ(four.out, failureText(true, replaced[3], work));
    fs::remove_all(work);
}

TEST(LoadFailureBox, LongLinesAreWrappedToFitTheScreen)
{
    const struct {
        const char* name;
        std::string text;
        // Width on the screen, not bytes: a kana is 3 bytes in UTF-8 but counts as two columns, so
        // a width of 4 holds two of them.
        int columns;
        std::string wrapped;
    } cases[] = {
        {"short lines stay", "one two\nthree", 8, "one two\nthree"},
        {"at a space, which goes", "one two three", 8, "one two\nthree"},
        {"after a slash in a path", "/aaa/bbb/ccc", 9, "/aaa/bbb/\nccc"},
        {"after a backslash in a Windows path", "C:\\aaa\\bbb\\ccc", 11, "C:\\aaa\\bbb\\\nccc"},
        {"after a comma", "a,b,c,d,e", 4, "a,b,\nc,d,\ne"},
        {"cut where there is nowhere to break", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"a Japanese character takes two columns", "テクスチャ", 4, "テク\nスチ\nャ"},
        {"a line exactly full stays", "abcd\nefgh", 4, "abcd\nefgh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapLines(c.text, c.columns), c.wrapped) << c.name;
    }
}

TEST(LoadFailureBox, TheMessageOfADeepPathFitsEightyColumns)
{
    // The searched folders are remembered outside this test and end up in the message, so they are
    // set before it is built and emptied again before the checks.
    rememberResourceSearch({{"/home/someone/games/varkelo-1.0.0/share", "beside the program"},
                            {"/home/someone/games/varkelo-1.0.0", "working directory"}});
    const LoadFailureMessage message =
        loadFailureMessage(AssetType::Picture, "./Resources/Images/Game/Slot/slotStopLamp.png");
    rememberResourceSearch({});
    const std::string box = wrapLines(message.text, kMessageBoxColumns);
    std::string unwrapped;
    std::size_t start = 0;
    int lines = 0;
    while (start <= box.size()) {
        // The last line has no break after it: find then gives npos, which min brings back to the
        // end of the text. start then passes the size and the loop ends.
        const std::size_t end = std::min(box.find('\n', start), box.size());
        const std::string line = box.substr(start, end - start);
        int columns = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            // Counts UTF-8 without decoding it: an ASCII byte is one column, the first byte of a
            // longer character two, and its following bytes none. "テ" is E3 83 86, so 2 + 0 + 0.
            columns += byte < 0x80 ? 1 : ((byte & 0xc0) == 0xc0 ? 2 : 0);
        }
        EXPECT_LE(columns, 80) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_GE(lines, 5);
    // Only line breaks were added (and the spaces they stand for taken out).
    std::string squeezed;
    std::string original;
    for (const char c : box) {
        // A break may have replaced a space or been put in where there was none, so both kinds are
        // left out of both texts before they are compared.
        if (c != '\n' && c != ' ') {
            squeezed += c;
        }
    }
    for (const char c : message.text) {
        if (c != '\n' && c != ' ') {
            original += c;
        }
    }
    EXPECT_EQ(squeezed, original);
}

}  // namespace
}  // namespace varkelo
