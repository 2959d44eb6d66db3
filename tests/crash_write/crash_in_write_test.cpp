// A crash in the middle of the recorder's write. This program is linked with
// every write() it makes going through wrappedWrite below (--wrap=write), so
// that a write can be stopped by a fatal signal after a part of its bytes,
// or all of them, went in: as a slow disk lets a crash land inside a write.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/FrameLoop.h"
#include "shell/KeyScript.h"
#include "shell/Recorder.h"

extern "C" ssize_t __real_write(int file, const void* bytes, std::size_t size);

namespace {

// When not negative, the next write to a file other than the standard ones
// writes this many bytes at most (the whole of it when larger) and then
// raises SIGSEGV, inside the write.
long crashAfterBytes = -1;

}  // namespace

extern "C" ssize_t __wrap_write(int file, const void* bytes, std::size_t size)
{
    if (crashAfterBytes < 0 || file <= 2) {
        return __real_write(file, bytes, size);
    }
    const std::size_t part = std::min(size, static_cast<std::size_t>(crashAfterBytes));
    crashAfterBytes = -1;
    std::size_t written = 0;
    while (written < part) {
        const ssize_t n =
            __real_write(file, static_cast<const char*>(bytes) + written, part - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    std::raise(SIGSEGV);
    return static_cast<ssize_t>(written);
}

namespace varkelo {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Records 599 frames of the title with a key toggled in every frame, then
// crashes inside frame 600's write (its checksum line goes out with it).
void crashInTheWrite(const fs::path& folder, long bytes)
{
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    Recorder recorder;
    recorder.start(folder.string(), 3, "1.0.0", 1797600000123);
    startUp(*g, platform, 3);
    while (g->frameCount < 600) {
        platform.setKey(100, g->frameCount % 2 == 0);
        runFrame(*g, platform);
        if (g->frameCount == 600) {
            crashAfterBytes = bytes;
        }
        recorder.afterFrame(*g);
    }
    std::_Exit(0);  // not reached: the write crashed
}

// Whatever part of the write had gone in, the crash leaves a recording that
// plays: each frame's lines once, its checksum once, and the end line.
TEST(CrashInWrite, TheRecordingPlaysWhereverInTheWriteTheCrashCame)
{
    const struct {
        const char* what;
        long bytes;
    } kCases[] = {
        {"before any byte", 0},
        {"in the middle of a line", 1001},
        {"after all of its bytes", 1L << 30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const fs::path folder =
            fs::temp_directory_path() / ("varkelo-crash-write-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        EXPECT_EXIT(crashInTheWrite(folder, c.bytes), testing::KilledBySignal(SIGSEGV), "");
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        ASSERT_EQ(files.size(), 1u);
        const std::string text = readFile(files[0]);
        Recording recording;
        std::string error;
        EXPECT_TRUE(parseRecording(text, recording, error)) << error;
        EXPECT_EQ(recording.endFrame, 600);
        EXPECT_FALSE(recording.cutOff);
        ASSERT_EQ(recording.checksums.size(), 1u);
        EXPECT_EQ(recording.events.size(), 600u);
        EXPECT_NE(text.find("\n# the game ended on signal 11\n# end 600\n"), std::string::npos)
            << text.substr(text.size() - 200);
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace varkelo
