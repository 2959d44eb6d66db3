// The recorder where writing goes wrong: a full disk, the file-size limit,
// the readers' size limit, a program that ends through exit(), and what is on
// disk at a scene change.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "TestSupport.h"
#include "shell/KeyScript.h"
#include "shell/Recorder.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;
using test::readFile;

constexpr unsigned int kSeed = 5;
constexpr std::int64_t kStartMillis = 1797600000123;  // 2026-12-18 13:20 UTC

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        found.push_back(entry.path());
    }
    return found;
}

int count(const std::string& text, const std::string& part)
{
    int found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// The title, with a key the game does not use toggled in every frame: the
// recording has a line a frame to write.
struct BusyTitle {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> g = std::make_unique<GameState>();

    BusyTitle()
    {
        platform.setCallLog(false);
        startUp(*g, platform, kSeed);
    }
    void runTo(int frame, Recorder& recorder)
    {
        while (g->frameCount < frame) {
            platform.setKey(100, g->frameCount % 2 == 0);
            runFrame(*g, platform);
            recorder.afterFrame(*g);
        }
    }
};

// The replay tool on a recording: its exit code and what it said.
test::CommandResult replay(const fs::path& file)
{
    return test::runCommand("cd " + test::binDir() +
                            " && env -u DISPLAY timeout 120 ./varkelo-replay --input " +
                            file.string() + " 2>&1");
}

// What a recording kept after a failed write holds, read as both programs
// read it: it must play, to its frame.
void expectPlaysTo(const fs::path& file, int endFrame, bool cutOff)
{
    const std::string text = readFile(file);
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(text, recording, error)) << error;
    EXPECT_EQ(recording.endFrame, endFrame);
    EXPECT_EQ(recording.cutOff, cutOff);
    EXPECT_EQ(text.back(), '\n');
    const auto tool = replay(file);
    EXPECT_EQ(tool.exitCode, 0) << tool.output;
}

// In a child process: the recorder's folder on a tmpfs of its own, 64 KiB
// large, which a file fills after the first checksum is out; the run goes on
// to frame 1800. The folder's files are copied to `kept` before the child
// (and its tmpfs) goes. Exits 0 when the game ran its frames.
void recordOntoAFullDisk(const fs::path& disk, const fs::path& kept, const std::string& log)
{
    // A mount of its own; as another user than root, in a user namespace
    // where this process is root.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            std::_Exit(20);
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (::mount("varkelo-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        std::_Exit(21);
    }
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) {
        std::_Exit(22);
    }
    const fs::path replays = disk / "replays";
    Recorder recorder;
    if (!recorder.start(replays.string(), kSeed, "1.0.0", kStartMillis)) {
        std::_Exit(23);
    }
    BusyTitle game;
    game.runTo(600, recorder);
    // Nothing more fits.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) {
            filler << block << std::flush;
        }
    }
    game.runTo(1800, recorder);
    recorder.finish();
    std::fflush(stderr);
    for (const fs::path& file : filesIn(replays)) {
        fs::copy_file(file, kept / file.filename());
    }
    std::_Exit(game.g->frameCount == 1800 ? 0 : 24);
}

// A disk that fills up mid-run: said once, the game runs on, and the file
// keeps the run up to its last whole frame written, with its end line.
TEST(RecordingFaults, AFullDiskKeepsTheRunUpToWhereTheDiskFilled)
{
    test::TempFolder folder("varkelo-full-disk");
    const fs::path disk = folder.path / "disk";
    const fs::path kept = folder.path / "kept";
    fs::create_directories(disk);
    fs::create_directories(kept);
    const std::string log = folder.file("stderr.txt");
    EXPECT_EXIT(recordOntoAFullDisk(disk, kept, log), testing::ExitedWithCode(0), "");
    const std::string said = readFile(log);
    EXPECT_EQ(count(said, "varkelo: the recording stops at frame 600: cannot write the file "), 1)
        << said;
    EXPECT_EQ(count(said, ": No space left on device; the file keeps the run up to there"), 1)
        << said;
    EXPECT_EQ(count(said, "\n"), 1) << said;
    const auto files = filesIn(kept);
    ASSERT_EQ(files.size(), 1u) << "the recording is kept";
    expectPlaysTo(files[0], 600, false);
    const std::string text = readFile(files[0]);
    EXPECT_EQ(text.substr(text.size() - 11), "\n# end 600\n") << text;
}

// In a child process with a file-size limit and SIGXFSZ as it is by default
// (it ends the program): the limit is set a few bytes past what the file
// holds after frame 600, so that the next write and the end line both fail;
// with `room` the limit is lifted at frame 1500, and the run ends at 1800.
// Exits 0 when the game ran its frames.
void recordPastAFileSizeLimit(const fs::path& replays, const std::string& log, bool room)
{
    std::signal(SIGXFSZ, SIG_DFL);
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) {
        std::_Exit(10);
    }
    Recorder recorder;
    if (!recorder.start(replays.string(), kSeed, "1.0.0", kStartMillis)) {
        std::_Exit(11);
    }
    BusyTitle game;
    game.runTo(600, recorder);
    struct stat info = {};
    ::stat(recorder.path(), &info);
    rlimit limit{static_cast<rlim_t>(info.st_size + 5), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    game.runTo(1500, recorder);
    if (room) {
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    game.runTo(1800, recorder);
    recorder.finish();
    std::fflush(stderr);
    std::_Exit(game.g->frameCount == 1800 ? 0 : 12);
}

// The file-size limit (ulimit -f) no longer ends the game: the write fails
// as on a full disk, and the file keeps the run up to frame 600, with its end
// line once there is room again, or cut off there if there never is.
TEST(RecordingFaults, AFileSizeLimitIsAFullDiskAndTheEndLineWaitsForRoom)
{
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "room again at frame 1500" : "no room to the end");
        test::TempFolder folder("varkelo-size-limit");
        const fs::path replays = folder.path / "replays";
        const std::string log = folder.file("stderr.txt");
        EXPECT_EXIT(recordPastAFileSizeLimit(replays, log, room), testing::ExitedWithCode(0), "");
        const std::string said = readFile(log);
        EXPECT_EQ(count(said, "varkelo: the recording stops at frame 600: cannot write the file "),
                  1)
            << said;
        EXPECT_EQ(count(said, ": File too large; "), 1) << said;
        EXPECT_EQ(count(said, "\n"), 1) << said;
        const auto files = filesIn(replays);
        ASSERT_EQ(files.size(), 1u);
        expectPlaysTo(files[0], 600, !room);
        EXPECT_EQ(count(readFile(files[0]), "# end "), room ? 1 : 0);
    }
}

// Every key of the keyboard but Escape changing in every frame: the recording ends,
// whole, before it would pass the size that both readers take, says so once,
// and the game plays on.
TEST(RecordingFaults, ARecordingEndsBeforeItPassesTheReadersLimit)
{
    test::TempFolder folder("varkelo-size-cap");
    Recorder recorder;
    ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis));
    const auto g = std::make_unique<GameState>();
    testing::internal::CaptureStderr();
    int frames = 0;
    while (recorder.active() && frames < 40'000) {
        g->frameCount = ++frames;
        for (int code = 0; code < kKeyCount; ++code) {
            g->keys.current[code] =
                static_cast<std::uint8_t>(code != kKeyEscape && (frames + code) % 2 == 1);
        }
        recorder.afterFrame(*g);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(recorder.active()) << "no end at 40,000 frames";
    const int endFrame = frames - 1;
    EXPECT_EQ(said, "varkelo: the recording has reached 64 MiB at frame " +
                        std::to_string(endFrame) +
                        ", the most a recording may hold: its recording ends here, and the "
                        "game goes on without one\n");
    const auto size = static_cast<long long>(fs::file_size(recorder.path()));
    EXPECT_LE(size, kMaxScriptBytes);
    EXPECT_GT(size, kMaxScriptBytes - 16 * 1024);
    std::string text;
    std::string why;
    ASSERT_TRUE(readScriptFile(recorder.path(), text, why)) << why;
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              "# end " + std::to_string(endFrame) + "\n");
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(text, recording, error)) << error;
    EXPECT_EQ(recording.endFrame, endFrame);
    EXPECT_EQ(recording.checksums.size(), static_cast<std::size_t>(endFrame / 600));
}

// A program that ends through exit() in the middle of a run (a picture that
// cannot be loaded, the end of the session on Windows) finishes the
// recording: its end line is in.
TEST(RecordingFaults, AnExitMidRunFinishesTheRecording)
{
    test::TempFolder folder("varkelo-exit");
    EXPECT_EXIT(
        {
            Recorder recorder;
            recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis);
            BusyTitle game;
            game.runTo(100, recorder);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const auto files = filesIn(folder.path);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readFile(files[0]);
    EXPECT_EQ(text.substr(text.size() - 22), "\n100 up 100\n# end 100\n") << text;
}

// The file on disk right after a scene change holds the frame that started
// it, long before the first checksum.
TEST(RecordingFaults, TheFileHoldsTheRunUpToEachSceneChange)
{
    test::TempFolder folder("varkelo-scene");
    Recorder recorder;
    ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis));
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, kSeed);
    // Space at frame 30 starts the game; the file is read in the frame the
    // scene changes.
    while (g->scene == SceneId::Title && g->frameCount < 300) {
        platform.setKey(kKeySpace, g->frameCount == 29);
        runFrame(*g, platform);
        recorder.afterFrame(*g);
    }
    ASSERT_NE(g->scene, SceneId::Title);
    const std::string text = readFile(recorder.path());
    EXPECT_NE(text.find("\n30 down SPACE\n31 up SPACE\n"), std::string::npos) << text;
    recorder.finish();
}

// What the recorder says names folders and files with their control bytes
// escaped, and without a reason that does not apply.
TEST(RecordingFaults, MessagesShowNamesEscapedAndOnlyTheirOwnReason)
{
    const struct {
        std::string folder;
        std::string said;
    } kCases[] = {
        {"",
         "varkelo: this run is not recorded: there is no folder for recordings (neither "
         "XDG_DATA_HOME nor HOME is set); the game goes on without a recording\n"},
        {"/proc/varkelo-\x1b[2J\x07-test/replays",
         "varkelo: this run is not recorded: cannot make the folder "
         "/proc/varkelo-\\x1b[2J\\x07-test/replays: "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.said);
        testing::internal::CaptureStderr();
        Recorder recorder;
        EXPECT_FALSE(recorder.start(c.folder, kSeed, "1.0.0", kStartMillis));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.substr(0, c.said.size()), c.said);
        EXPECT_EQ(count(said, "\n"), 1) << said;
    }
}

// A folder whose path leaves room for the first name but not for a score's:
// the run is recorded all the same, under its first name, and that is said
// once.
TEST(RecordingFaults, ANameTooLongForTheScoreIsSaidOnce)
{
    test::TempFolder folder("varkelo-long");
    // The folder, '/', the stamp, "-0.rec": 4,095 bytes, the most a path
    // may have.
    fs::path replays = folder.path;
    while (replays.string().size() + 201 < 4095 - 26) {
        replays /= std::string(200, 'd');
    }
    replays /= std::string(4095 - 26 - replays.string().size() - 1, 'e');
    ASSERT_EQ(replays.string().size(), 4095u - 26);
    Recorder recorder;
    ASSERT_TRUE(recorder.start(replays.string(), kSeed, "1.0.0", kStartMillis));
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, kSeed);
    testing::internal::CaptureStderr();
    while (g->frameCount < 400) {
        platform.setKey(kKeySpace, g->frameCount == 29);
        runFrame(*g, platform);
        recorder.afterFrame(*g);
    }
    recorder.finish();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "varkelo: the recording keeps the name "), 1) << said;
    EXPECT_EQ(count(said, "-0.rec: it cannot be renamed: File name too long\n"), 1) << said;
    EXPECT_EQ(count(said, "\n"), 1) << said;
    const std::string text = readFile(recorder.path());
    EXPECT_EQ(text.substr(text.size() - 8), "end 400\n");
}
}  // namespace
}  // namespace varkelo
