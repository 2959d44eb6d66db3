#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "TestSupport.h"
#include "shell/KeyScript.h"
#include "shell/Playback.h"
#include "shell/Program.h"
#include "shell/Recorder.h"
#include "shell/Version.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Each test's own folder under the system's temporary folder.
struct TempFolder : test::TempFolder {
    TempFolder() : test::TempFolder("varkelo-input") {}
};

// Goes both to the recorder, which is told the seed at its start, and to startUp; if the two
// differed, playback would begin another game and miss its checksums.
constexpr unsigned int kSeed = 5;
constexpr std::int64_t kStartMillis = 1797600000123;

// The arguments are pasted into a shell command unquoted, so a caller can add a redirection such
// as "< file", but a path with spaces would be split. Standard error is joined to standard output,
// so a test that expects empty output rules out messages on either. The timeout turns a hang into
// a failed exit code.
test::CommandResult replay(const std::string& arguments)
{
    return test::runCommand("cd " + test::binDir() +
                            " && env -u DISPLAY timeout 60 ./varkelo-replay " + arguments +
                            " 2>&1");
}

// readCommandLine for "varkelo --play FILE": its exit code and what it said.
int readPlay(const std::string& file, std::string& said)
{
    // argv needs writable characters, so the arguments are copied into local strings that outlive
    // the call. The count passed is 3: the closing null pointer is not an argument.
    std::string program = "varkelo";
    std::string option = "--play";
    std::string name = file;
    char* argv[] = {program.data(), option.data(), name.data(), nullptr};
    ProgramOptions options;
    testing::internal::CaptureStderr();
    const int code = readCommandLine(3, argv, options);
    said = testing::internal::GetCapturedStderr();
    return code;
}

// Counts newlines, so a last line without one is not counted.
int countLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Nothing but a regular file of at most 64 MiB is read, by the game and the
// tool alike, and each refusal is one line naming the file and why.
TEST(RecordingInput, OnlyRegularFilesOfBoundedSizeAreRead)
{
    TempFolder folder;
    const fs::path fifo = folder.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder.path / "huge.rec";
    writeFile(huge, "");
    fs::resize_file(huge, 64LL * 1024 * 1024 + 1);  // sparse: nothing is written
    const struct {
        std::string path;
        const char* why;
    } kCases[] = {
        {folder.path.string(), "not a regular file: a folder"},
        {"/dev/zero", "not a regular file"},
        {fifo.string(), "not a regular file"},
        {"/proc/self/mem", "Input/output error"},
        {huge.string(), "larger than 64 MiB"},
        {(folder.path / "missing.rec").string(), "No such file or directory"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        const auto tool = replay("--input " + c.path);
        EXPECT_EQ(tool.exitCode, 2);
        EXPECT_EQ(tool.output,
                  "varkelo-replay: cannot read key script: " + c.path + ": " + c.why + "\n");
        std::string said;
        EXPECT_EQ(readPlay(c.path, said), 2);
        EXPECT_EQ(said, "varkelo: cannot read the recording " + c.path + ": " + c.why + "\n");
    }
#ifndef VARKELO_WITHOUT_WINDOW
    // The game itself, for the folder that once ended it with an uncaught
    // exception, and the FIFO that once held it for ever.
    for (const fs::path& path : {folder.path, fifo}) {
        const auto game = test::runCommand("env -u DISPLAY timeout 20 " + test::binDir() +
                                           "/varkelo --play " + path.string() + " 2>&1");
        EXPECT_EQ(game.exitCode, 2) << game.output;
        EXPECT_EQ(countLines(game.output), 1) << game.output;
        EXPECT_EQ(game.output.rfind("varkelo: cannot read the recording " + path.string(), 0), 0u)
            << game.output;
    }
#endif
}

TEST(RecordingInput, StandardInputIsReadUnderTheSameLimit)
{
    TempFolder folder;
    const fs::path script = folder.path / "keys";
    writeFile(script, "5 tap SPACE\n");
    const auto fromFile = replay("--state --frames 20 --input " + script.string());
    const auto fromInput = replay("--state --frames 20 --input - < " + script.string());
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(fromInput.exitCode, 0);
    // The same, but for the name in the tool's last line.
    const std::string said =
        ": nothing was verified: a key script with no checksums, not a "
        "recording; 20 frames played\n";
    const std::string name = "varkelo-replay: " + script.string();
    const auto fileAt = fromFile.output.rfind(name + said);
    ASSERT_NE(fileAt, std::string::npos) << fromFile.output;
    EXPECT_EQ(fromInput.output,
              fromFile.output.substr(0, fileAt) + "varkelo-replay: standard input" + said);
    EXPECT_NE(fromInput.output.find("\n20 state "), std::string::npos);

    const auto flood = test::runCommand("cd " + test::binDir() +
                                        " && head -c 67108865 /dev/zero | timeout 60 "
                                        "./varkelo-replay --input - 2>&1");
    EXPECT_EQ(flood.exitCode, 2);
    EXPECT_EQ(flood.output, "varkelo-replay: cannot read key script: -: larger than 64 MiB\n");
    // Exactly 64 MiB is read, from a file and from standard input: one
    // comment line.
    const fs::path full = folder.path / "full.keys";
    {
        std::ofstream file(full, std::ios::binary);
        file << '#' << std::string(64 * 1024 * 1024 - 2, 'x') << '\n';
    }
    std::string text;
    std::string why;
    EXPECT_TRUE(readScriptFile(full.string(), text, why)) << why;
    EXPECT_EQ(text.size(), 64u * 1024 * 1024);
    const auto whole = replay("--frames 1 --input - < " + full.string());
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_NE(whole.output.find("standard input: nothing was verified"), std::string::npos)
        << whole.output;
}

TEST(RecordingInput, FramesAreBoundedByADayOfPlay)
{
    // The highest value accepted: 24 hours * 3600 seconds * 60 frames = 5184000.
    EXPECT_EQ(replay("--frames 5184000 --help").exitCode, 0);
    // One past the limit, the largest 32-bit signed value, and one past that, which no longer fits
    // an int: a value out of range and one that overflows must give the same message.
    for (const char* frames : {"5184001", "2147483647", "2147483648"}) {
        const auto run = replay(std::string("--frames ") + frames);
        EXPECT_EQ(run.exitCode, 2) << frames;
        EXPECT_EQ(run.output,
                  std::string("varkelo-replay: bad value for --frames: ") + frames + "\n");
    }
    TempFolder folder;
    const fs::path file = folder.path / "endless.rec";
    // The header is well formed and there are no key lines, so the end line alone makes the
    // recording too long.
    writeFile(file,
              "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n"
              "# end 2147483647\n");
    const auto run = replay("--input " + file.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("longer than 24 hours"), std::string::npos) << run.output;
}

TEST(RecordingInput, PlayRefusesAPlainKeyScript)
{
    TempFolder folder;
    const fs::path script = folder.path / "keys";
    writeFile(script, "5 tap SPACE\n9 down W\n");
    std::string said;
    EXPECT_EQ(readPlay(script.string(), said), 2);
    EXPECT_EQ(said, "varkelo: " + script.string() +
                        ": bad recording line 1 (no '# varkelo-recording' header: a key script, "
                        "not a recording)\n");
}

// Plays the game on the headless keyboard, pressing each listed key for one
// frame only, and records it; Escape goes down at the end.
constexpr int kEndFrame = 1250;
// Other tests lean on this table: the tap test expects exactly twelve lines fewer, one for each
// press, and the presses at 600 and 1200 fall on checksum frames. A changed table needs those
// numbers changed too.
const std::vector<std::pair<int, int>> kOneFramePresses = {
    {5, kKeySpace}, {400, kKeySpace}, {420, kKeySpace}, {440, kKeySpace},
    {460, kKey2},   {480, kKeyD},     {482, kKeyD},     {484, kKeyD},
    {600, kKeyA},   {700, kKey3},     {800, kKeySpace}, {1200, kKeyW},
};

std::string recordOneFramePresses(const fs::path& folder)
{
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    Recorder recorder;
    EXPECT_TRUE(recorder.start(folder.string(), kSeed, gameVersion(), kStartMillis));
    startUp(*g, platform, kSeed);
    bool running = true;
    // Every key is released before the frame's own presses are set, so a press lasts exactly one
    // frame and its release is recorded on the next. The loop ends when runFrame returns false, on
    // the frame where Escape goes down.
    for (int frame = 1; running; ++frame) {
        for (int code = 0; code < kKeyCount; ++code) {
            platform.setKey(code, false);
        }
        for (const auto& [at, code] : kOneFramePresses) {
            if (at == frame) {
                platform.setKey(code, true);
            }
        }
        platform.setKey(kKeyEscape, frame == kEndFrame);
        running = runFrame(*g, platform);
        // Also called for the frame that ended the game, so that the recording's end frame is
        // kEndFrame and not the one before.
        recorder.afterFrame(*g);
    }
    recorder.finish();
    return readFile(recorder.path());
}

// "F down K" with "F+1 up K" later is the same as "F tap K".
std::string asTaps(const std::string& recording)
{
    // Splits the text into lines without their newlines. The last line must end in a newline too,
    // since the next line is taken to start just after the one found.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < recording.size()) {
        const std::size_t end = recording.find('\n', at);
        lines.push_back(recording.substr(at, end - at));
        at = end + 1;
    }
    std::vector<bool> dropped(lines.size(), false);
    // For "5 down SPACE" the release looked for is "6 up SPACE"; if it is found, the first line
    // becomes "5 tap SPACE" and the second is dropped. Other lines may stand between them: the
    // release of the press at 1200 comes after that frame's checksum line. A key held longer has
    // no such release and keeps both its lines. Dropped lines are only marked, so the indices stay
    // valid during the search.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto down = lines[i].find(" down ");
        if (down == std::string::npos || lines[i][0] == '#') {
            continue;
        }
        const int frame = std::stoi(lines[i].substr(0, down));
        const std::string key = lines[i].substr(down + 6);
        const std::string release = std::to_string(frame + 1) + " up " + key;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j] == release) {
                lines[i] = std::to_string(frame) + " tap " + key;
                dropped[j] = true;
                break;
            }
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) {
            out += lines[i] + "\n";
        }
    }
    return out;
}

// Counts the frames the window shows.
class ShownFrames final : public DrawObserver {
public:
    void imageLoaded(ImageHandle, const std::string&) override {}
    void frameStarted(int) override { ++count; }
    void imageDrawn(float, float, ImageHandle, float, float, float, std::uint32_t) override {}
    void boxFilled(float, float, float, float, float, std::uint32_t) override {}
    void frameFinished(int) override {}
    int count = 0;
};

struct PlaybackResult {
    int exitCode = -1;
    int shownFrames = 0;
    std::string said;
    PlaybackEnd end;
};

PlaybackResult playInWindow(const Recording& recording, bool fastForward, bool escape = false)
{
    HeadlessPlatform window;
    window.setCallLog(false);
    ShownFrames shown;
    window.setDrawObserver(&shown);
    window.setKey(0x21, fastForward);  // F, held for the whole playback
    window.setKey(kKeyEscape, escape);
    PlaybackResult result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.exitCode = runPlayback(window, recording, &result.end);
    result.said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    result.shownFrames = shown.count;
    return result;
}

// A recording whose one-frame presses are written as taps is the same run:
// the game's playback, at normal speed and fast-forwarded, and the tool
// match every checksum of it.
TEST(RecordingPlayback, TapsPlayBackAsOneFramePresses)
{
    TempFolder folder;
    const std::string recorded = recordOneFramePresses(folder.path / "replays");
    const std::string taps = asTaps(recorded);
    ASSERT_EQ(std::count(taps.begin(), taps.end(), '\n') + 12,
              std::count(recorded.begin(), recorded.end(), '\n'))
        << taps;
    ASSERT_NE(taps.find("\n5 tap SPACE\n"), std::string::npos) << taps;
    ASSERT_NE(taps.find("\n1200 tap W\n# checksum 1200 "), std::string::npos) << taps;
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(taps, recording, error)) << error;
    ASSERT_EQ(recording.endFrame, kEndFrame);
    ASSERT_EQ(recording.checksums.size(), 2u);

    const PlaybackResult normal = playInWindow(recording, false);
    EXPECT_EQ(normal.exitCode, 0) << normal.said;
    EXPECT_EQ(normal.said, "varkelo: the recording played to its end at frame 1250\n");
    EXPECT_EQ(normal.shownFrames, 1250);

    // The first frame reads the held F; then four game frames to each shown
    // one: 1 + ceil(1249 / 4).
    const PlaybackResult fast = playInWindow(recording, true);
    EXPECT_EQ(fast.exitCode, 0) << fast.said;
    EXPECT_EQ(fast.said, "varkelo: the recording played to its end at frame 1250\n");
    EXPECT_EQ(fast.shownFrames, 314);

    const fs::path file = folder.path / "taps.rec";
    writeFile(file, taps);
    const auto tool = replay("--input " + file.string());
    EXPECT_EQ(tool.exitCode, 0) << tool.output;
    EXPECT_EQ(tool.output, "varkelo-replay: " + file.string() +
                               ": verified: 1250 frames played, 2 checksums matched, best score "
                               "5000, recorded by version " +
                               gameVersion() + "\n");
}

// Pauses the window once: from the pass after `pausePass` (counted as the
// window counts them) for `length` paused pictures; counts the game frames
// shown.
class PauseOnce final : public DrawObserver {
public:
    PauseOnce(HeadlessPlatform& window, int pausePass, int length)
        : window_(window), pausePass_(pausePass), length_(length)
    {
    }
    void imageLoaded(ImageHandle, const std::string&) override {}
    void frameStarted(int) override { ++shown; }
    void imageDrawn(float, float, ImageHandle, float, float, float, std::uint32_t) override {}
    void boxFilled(float, float, float, float, float, std::uint32_t) override {}
    void frameFinished(int pass) override
    {
        if (pass == pausePass_ || (!resumed_ && window_.pausedFrames() == length_)) {
            resumed_ = pass != pausePass_;
            window_.requestPause();
        }
    }
    int shown = 0;

private:
    HeadlessPlatform& window_;
    int pausePass_;
    int length_;
    bool resumed_ = false;
};

// A playback paused in the frame of a tap, at normal speed and with F held
// all the while: the tap is played once, whole, and every checksum still
// matches; the pause shows its pictures one a pass and shifts none of the
// game frames shown.
TEST(RecordingPlayback, APauseOnATapFrameKeepsTheTapAndThePace)
{
    TempFolder folder;
    Recording recording;
    std::string error;
    ASSERT_TRUE(
        parseRecording(asTaps(recordOneFramePresses(folder.path / "replays")), recording, error))
        << error;
    const struct {
        const char* what;
        bool fastForward;
        int pausePass;  // the pass before the one that reads the tap's frame
        int shown;      // game frames shown, as without the pause
    } kCases[] = {
        {"the tap of frame 400, at normal speed", false, 399, 1250},
        // Frames 1, 5, ... 481 are shown, and the pause comes before 482 (a
        // tap). The pass that ends the pause still runs four frames (F was
        // read with the paused picture), 482 to 485; F, held as the pause
        // ended, counts again only once let go: 486 to 1250 at normal speed.
        {"the tap of frame 482, with F held", true, 481, 121 + 1 + 765},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HeadlessPlatform window;
        window.setCallLog(false);
        PauseOnce pause(window, c.pausePass, 5);
        window.setDrawObserver(&pause);
        window.setKey(0x21, c.fastForward);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exitCode = runPlayback(window, recording);
        const std::string said =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 0) << said;
        EXPECT_EQ(said, "varkelo: the recording played to its end at frame 1250\n");
        EXPECT_EQ(window.pausedFrames(), 5);
        EXPECT_EQ(pause.shown, c.shown);
    }
}

// How a playback ended, as it tells a caller that says so in its own words:
// at its end, at the frame whose checksum does not match (with the message
// the game prints), or where Escape stopped it, with nothing printed.
TEST(RecordingPlayback, ItTellsHowItEnded)
{
    TempFolder folder;
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(recordOneFramePresses(folder.path / "replays"), recording, error))
        << error;
    ASSERT_EQ(recording.checksums.size(), 2u);

    const PlaybackResult whole = playInWindow(recording, false);
    EXPECT_EQ(whole.end.frame, kEndFrame);
    EXPECT_FALSE(whole.end.mismatch);
    EXPECT_EQ(whole.end.message, "");

    Recording tampered = recording;
    tampered.checksums[1].value ^= 1;
    const PlaybackResult broken = playInWindow(tampered, true);
    EXPECT_EQ(broken.exitCode, 3);
    EXPECT_EQ(broken.end.frame, tampered.checksums[1].frame);
    EXPECT_TRUE(broken.end.mismatch);
    EXPECT_EQ(broken.end.message.rfind("the recording does not match at frame 1200: ", 0), 0u)
        << broken.end.message;
    EXPECT_EQ(broken.said, "varkelo: " + broken.end.message + "\n");

    const PlaybackResult stopped = playInWindow(recording, false, true);
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_EQ(stopped.end.frame, 1);
    EXPECT_FALSE(stopped.end.mismatch);
    EXPECT_EQ(stopped.said, "");
}

// What the recorder writes on a checksum frame: the frame's key changes
// before its checksum line, and the file written out up to that line at once.
TEST(RecordingWriter, ChecksumFramesKeepTheirKeysAndAreWrittenOutAtOnce)
{
    TempFolder folder;
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    Recorder recorder;
    ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, gameVersion(), kStartMillis));
    startUp(*g, platform, kSeed);
    for (int frame = 1; frame <= 1200; ++frame) {
        // D goes down on checksum frame 600 and up on checksum frame 1200, so both kinds of key
        // change meet a checksum line.
        platform.setKey(kKeyD, frame >= 600 && frame < 1200);
        ASSERT_TRUE(runFrame(*g, platform));
        recorder.afterFrame(*g);
        if (frame == 599 || frame == 600) {
            // Read while the recorder is still running, so this shows only what has reached the
            // file: no checksum line after frame 599, and one right after frame 600.
            const std::string onDisk = readFile(recorder.path());
            EXPECT_EQ(onDisk.find("# checksum 600 ") != std::string::npos, frame == 600)
                << "after frame " << frame << ":\n"
                << onDisk;
            if (frame == 600) {
                // The last 43 characters are "600 down D" with its newline (11), "# checksum 600 "
                // (15), 16 hex digits and a newline.
                EXPECT_EQ(onDisk.substr(onDisk.size() - 43, 22), "600 down D\n# checksum ")
                    << onDisk;
            }
        }
    }
    const std::string onDisk = readFile(recorder.path());
    // Again 43: the key line is one character shorter and the frame number one longer. It is
    // checked before finish(), so closing the recording cannot be what wrote the line.
    EXPECT_EQ(onDisk.substr(onDisk.size() - 43, 26), "1200 up D\n# checksum 1200 ") << onDisk;
    recorder.finish();
    const auto tool = replay("--input " + std::string(recorder.path()));
    EXPECT_EQ(tool.exitCode, 0) << tool.output;
}

// A recording of another version plays, with one line saying which version
// made it and which plays it; its checksums are compared all the same. The
// tool's --checksums lines are the checksums a recording carries.
TEST(RecordingVersion, AnotherVersionIsSaidOnceAndStillChecked)
{
    TempFolder folder;
    const std::string recorded = recordOneFramePresses(folder.path / "replays");
    const std::string header = std::string("version=") + gameVersion() + " ";
    const std::size_t at = recorded.find(header);
    ASSERT_NE(at, std::string::npos) << recorded;
    std::string older = recorded;
    older.replace(at, header.size(), "version=0.9.3 ");
    const fs::path file = folder.path / "older.rec";
    writeFile(file, older);

    const std::string notice = file.string() + " was recorded by version 0.9.3, this is version " +
                               gameVersion() + ": it may not play back the same\n";
    const auto tool = replay("--input " + file.string());
    EXPECT_EQ(tool.exitCode, 0) << tool.output;
    EXPECT_EQ(tool.output, "varkelo-replay: " + notice + "varkelo-replay: " + file.string() +
                               ": verified: 1250 frames played, 2 checksums matched, best score "
                               "5000, recorded by version 0.9.3\n");
    std::string said;
    EXPECT_EQ(readPlay(file.string(), said), -1) << said;
    EXPECT_EQ(said, "varkelo: " + notice);

    // One checksum edited: still exit 3, after the notice.
    const std::size_t sum = older.find("# checksum 600 ");
    ASSERT_NE(sum, std::string::npos);
    std::string edited = older;
    char& digit = edited[sum + std::strlen("# checksum 600 ")];
    digit = digit == '0' ? '1' : '0';
    writeFile(file, edited);
    const auto mismatch = replay("--input " + file.string());
    EXPECT_EQ(mismatch.exitCode, 3) << mismatch.output;
    EXPECT_EQ(mismatch.output.rfind("varkelo-replay: " + notice, 0), 0u) << mismatch.output;

    // The recording's checksum lines, as the tool prints them frame by frame.
    writeFile(file, recorded);
    const auto sums = replay("--checksums --input " + file.string());
    ASSERT_EQ(sums.exitCode, 0) << sums.output;
    for (const int frame : {600, 1200}) {
        const std::string kept = "# checksum " + std::to_string(frame) + " ";
        const std::size_t keptAt = recorded.find(kept);
        ASSERT_NE(keptAt, std::string::npos) << frame;
        const std::string hex = recorded.substr(keptAt + kept.size(), 16);
        EXPECT_NE(sums.output.find("\n" + std::to_string(frame) + " checksum " + hex + "\n"),
                  std::string::npos)
            << frame;
    }
    EXPECT_EQ(countLines(sums.output), kEndFrame + 2) << "frame 0 to the last, and the verdict";
}

// The version line, for what a file says of its version: nothing for a
// plain key script, which has none, and a version's control bytes escaped.
TEST(RecordingVersion, TheVersionLineIsOnlyForRecordingsAndShowsNoControlBytes)
{
    const std::string start = " start=2026-12-18T19:20:00.123Z\n5 down W\n# end 9\n";
    const struct {
        const char* what;
        std::string text;
        std::string notice;
    } kCases[] = {
        {"a plain key script", "5 down W\n", ""},
        {"this version",
         std::string("# varkelo-recording 1 seed=3 version=") + gameVersion() + start, ""},
        {"another", "# varkelo-recording 1 seed=3 version=0.9" + start,
         std::string("varkelo: run.rec was recorded by version 0.9, this is version ") +
             gameVersion() + ": it may not play back the same\n"},
        {"control bytes", "# varkelo-recording 1 seed=3 version=0.9\x1b[2J\x07" + start,
         std::string(
             "varkelo: run.rec was recorded by version 0.9\\x1b[2J\\x07, this is version ") +
             gameVersion() + ": it may not play back the same\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        std::string error;
        ASSERT_TRUE(parseRecording(c.text, recording, error)) << error;
        EXPECT_EQ(otherVersionNotice("varkelo", "run.rec", recording), c.notice);
    }
}

}  // namespace
}  // namespace varkelo
