#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "TestSupport.h"
#include "shell/GameRun.h"
#include "shell/KeyScript.h"
#include "shell/Program.h"
#include "shell/Recorder.h"
#include "shell/RecordingFolder.h"
#include "shell/Version.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Each test's own folder under the system's temporary folder.
struct TempFolder : test::TempFolder {
    TempFolder() : test::TempFolder("varkelo-recording") {}
};

// Some tests spell this seed out in text, as 'seed=11' and '--seed 11', so a new value has to be
// changed there too.
constexpr unsigned int kSeed = 11;
// Header times (13:20:00.123Z) and file names (20261218-132000-123) expected further down are
// derived from this value; 1797600000 seconds are 20805 whole days and 48000 seconds, which is 13
// h 20 min.
constexpr std::int64_t kStartMillis = 1797600000123;  // 2026-12-18 13:20 UTC

// Counts occurrences of part, not lines as such; the two agree when part is a newline or a text
// that appears once per line. Stepping on by one character means overlapping matches count as
// well.
int countLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Takes in whatever the folder holds, recordings or not, so call it before a test adds files of
// its own. The order of a directory listing is unspecified, hence callers take files[0] where a
// single file is expected.
std::vector<fs::path> recordingsIn(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path());
    }
    return found;
}

// The arguments go into a shell command unquoted, so paths must hold no spaces or shell
// characters, and they must be absolute because the command changes folder first. A hung tool is
// ended by timeout after 120 seconds with exit code 124. Without withStderr the diagnostics are
// dropped, which leaves pure standard output to compare.
test::CommandResult replay(const std::string& arguments, bool withStderr = true)
{
    return test::runCommand("cd " + test::binDir() +
                            " && env -u DISPLAY timeout 120 ./varkelo-replay " + arguments +
                            (withStderr ? " 2>&1" : " 2>/dev/null"));
}

// A game session: the start, steering, firing, a shot change and a key the
// game does not use (P, written as its scan code), ending with Escape.
const std::map<int, std::vector<std::pair<int, bool>>> kSession = {
    {5, {{kKeySpace, true}}},
    {6, {{kKeySpace, false}}},
    {200, {{kKeyD, true}, {kKeySpace, true}}},
    {320, {{kKeyD, false}, {kKeyA, true}}},
    {450, {{0x19, true}}},
    {452, {{0x19, false}}},
    {500, {{kKeyA, false}, {kKey2, true}}},
    {501, {{kKey2, false}}},
    {900, {{kKeyW, true}, {kKeyLeftShift, true}}},
    {904, {{kKeyLeftShift, false}}},
    {1000, {{kKeyW, false}}},
    {1250, {{kKeySpace, false}}},
    {1300, {{kKeyEscape, true}}},
};

// The same session as a key script for the replay tool.
std::string sessionScript()
{
    // The map iterates in rising frame order, so the lines come out sorted; frame 200 gives two
    // lines, one for D and one for SPACE.
    std::string script;
    for (const auto& [frame, keys] : kSession) {
        for (const auto& [code, down] : keys) {
            // Room for three digits and the closing NUL, which is enough for a key written as a
            // scan code up to 255.
            char name[4];
            script += std::to_string(frame) + (down ? " down " : " up ") +
                      scriptKeyName(code, name) + "\n";
        }
    }
    return script;
}

// Presses the session's keys on the headless keyboard: each frame's keys are
// set when the frame before starts, after that frame has sampled its own.
class SessionKeys final : public DrawObserver {
public:
    // frameStarted(1) sets the keys for frame 2, so those of frame 1 have to be set here, before
    // the run begins. The platform is held by reference and must outlive this object.
    explicit SessionKeys(HeadlessPlatform& platform) : platform_(platform) { press(1); }
    void imageLoaded(ImageHandle, const std::string&) override {}
    // Working one frame ahead is what makes the numbers agree: frameStarted(4) presses SPACE, and
    // frame 5 is the first to sample it, as the recording's '5 down SPACE' expects.
    void frameStarted(int frame) override { press(frame + 1); }
    void imageDrawn(float, float, ImageHandle, float, float, float, std::uint32_t) override {}
    void boxFilled(float, float, float, float, float, std::uint32_t) override {}
    void frameFinished(int) override {}

private:
    // A frame without an entry changes nothing, so a key stays held until its release is listed: D
    // goes down at 200 and stays down until 320.
    void press(int frame)
    {
        const auto found = kSession.find(frame);
        if (found != kSession.end()) {
            for (const auto& [code, down] : found->second) {
                platform_.setKey(code, down);
            }
        }
    }
    HeadlessPlatform& platform_;
};

// Plays the session through the game's own loop and recorder; returns the file.
fs::path recordSession(const fs::path& folder)
{
    // The platform is declared before the keys that refer to it, so it is destroyed after them.
    // EXPECT is used throughout since ASSERT needs a function returning void; on failure the empty
    // path tells the caller to stop.
    HeadlessPlatform platform;
    platform.setCallLog(false);
    SessionKeys keys(platform);
    platform.setDrawObserver(&keys);
    Recorder recorder;
    EXPECT_TRUE(recorder.start(folder.string(), kSeed, gameVersion(), kStartMillis));
    EXPECT_EQ(runGame(platform, kSeed, &recorder), 0);
    // Escape is pressed for frame 1300, so a run that stops there ended by the session's own last
    // key.
    EXPECT_EQ(platform.frame(), 1300);
    const auto files = recordingsIn(folder);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files[0];
}

// Plays the same keys to the tool twice, once from the recording and once from the hand-built
// script, and demands identical state output. That proves that the recorder put each key on the
// frame that sampled it, which matching checksums at 600 and 1200 would show less precisely.
TEST(Recording, SessionReplaysToTheSameStateEveryFrame)
{
    TempFolder folder;
    const fs::path file = recordSession(folder.path);
    ASSERT_FALSE(file.empty());
    const std::string text = readFile(file);
    // Calling rfind with position 0 can match at the very start alone, so this is a starts-with
    // test; the same idiom is used for messages below.
    EXPECT_EQ(text.rfind(std::string("# varkelo-recording 1 seed=11 version=") + gameVersion() +
                             " start=2026-12-18T13:20:00.123Z\n5 down SPACE\n6 up SPACE\n",
                         0),
              0u)
        << text;
    // Scan code 0x19 has no key name here and is written in decimal, as 25.
    EXPECT_NE(text.find("\n450 down 25\n"), std::string::npos);
    EXPECT_NE(text.find("\n# checksum 600 "), std::string::npos);
    EXPECT_NE(text.find("\n# checksum 1200 "), std::string::npos);
    // The two closing lines are 17 and 11 characters long with their newlines, 28 together.
    EXPECT_EQ(text.substr(text.size() - 28), "1300 down ESCAPE\n# end 1300\n");

    const fs::path script = folder.path / "session.keys";
    writeFile(script, sessionScript());
    // A plain script has no header or end line, so the seed is given by hand and must equal kSeed.
    // The limit of 2000 frames lies beyond 1300, which leaves Escape to end the run.
    const auto expected =
        replay("--state --seed 11 --frames 2000 --input " + script.string(), false);
    const auto replayed = replay("--state --input " + file.string(), false);
    ASSERT_EQ(replayed.exitCode, 0);
    ASSERT_EQ(expected.exitCode, 0);
    // Without this check two equally empty outputs would compare as equal and the test would pass
    // without having replayed anything.
    EXPECT_NE(expected.output.find("\n1300 state "), std::string::npos);
    EXPECT_EQ(replayed.output, expected.output);
}

// SPACE now goes down at frame 4 and still comes up at 6, so it is held two frames instead of one.
// The state differs from then on, but the first checksum is at frame 600, so that is the frame
// reported.
TEST(Recording, KeyEventMovedByOneFrameIsAMismatch)
{
    TempFolder folder;
    const fs::path file = recordSession(folder.path);
    ASSERT_FALSE(file.empty());
    std::string text = readFile(file);
    const auto start = text.find("\n5 down SPACE\n");
    ASSERT_NE(start, std::string::npos);
    // Both strings are 14 characters long, counting the two newlines that keep the match to a
    // whole line.
    text.replace(start, 14, "\n4 down SPACE\n");
    const fs::path moved = folder.path / "moved.rec";
    writeFile(moved, text);

    const auto run = replay("--input " + moved.string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_EQ(run.output.find("varkelo-replay: the recording does not match at frame 600: "), 0u)
        << run.output;
    // One newline in all: the mismatch is reported once and the replay stops there instead of
    // complaining again at frame 1200.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1);
}

TEST(Recording, CorruptOrTruncatedRecordingsNameTheLine)
{
    const std::string header =
        "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n";
    const struct {
        const char* what;
        std::string text;
        int line;
    } kCases[] = {
        {"seed not a number",
         "# varkelo-recording 1 seed=x version=1 "
         "start=2026-12-18T19:20:00.123Z\n# end 0\n",
         1},
        {"unknown format",
         "# varkelo-recording 2 seed=3 version=1 "
         "start=2026-12-18T19:20:00.123Z\n# end 0\n",
         1},
        {"no start time", "# varkelo-recording 1 seed=3 version=1\n# end 0\n", 1},
        {"a start time not in UTC",
         "# varkelo-recording 1 seed=3 version=1 start=2026-12-18T19:20:00.123+\n# end 0\n", 1},
        {"a seventh word in the header",
         "# varkelo-recording 1 seed=3 version=1 "
         "start=2026-12-18T19:20:00.123Z more\n# end 0\n",
         1},
        {"a seed past 32 bits",
         "# varkelo-recording 1 seed=4294967296 version=1 start=2026-12-18T19:20:00.123Z\n"
         "# end 0\n",
         1},
        {"a negative seed",
         "# varkelo-recording 1 seed=-1 version=1 start=2026-12-18T19:20:00.123Z\n# end 0\n", 1},
        {"a fourth word in an event line", header + "5 down W W\n# end 9\n", 2},
        {"short checksum", header + "5 down W\n# checksum 600 0123456789abcde\n# end 700\n", 3},
        {"checksum not hex", header + "# checksum 600 0123456789abcdeg\n# end 700\n", 2},
        {"checksum frames fall",
         header + "# checksum 1200 0123456789abcdef\n# checksum 600 0123456789abcdef\n"
                  "# end 1300\n",
         3},
        {"second header", header + "5 down W\n" + header + "# end 9\n", 3},
        {"bad end line", header + "5 down W\n# end soon\n", 3},
        {"bad key line", header + "5 hop W\n# end 9\n", 2},
        {"event after the end frame", header + "5 down W\n12 up W\n7 down A\n# end 9\n", 3},
        {"checksum after the end frame", header + "# checksum 600 0123456789abcdef\n# end 9\n", 2},
        {"line after the end", header + "5 down W\n# end 9\n10 up W\n", 4},
        {"a half line after the end", header + "5 down W\n# end 9\n10 up", 4},
        {"the header cut off", header.substr(0, 40), 1},
    };
    for (const auto& c : kCases) {
        Recording recording;
        std::string error;
        EXPECT_FALSE(parseRecording(c.text, recording, error)) << c.what;
        EXPECT_EQ(error.rfind("bad recording line " + std::to_string(c.line) + " (", 0), 0u)
            << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }

    // Ordinary comments stay comments, in key scripts and recordings alike.
    Recording recording;
    std::string error;
    EXPECT_TRUE(parseRecording("# a note\n5 down W # checksum of nothing\n", recording, error))
        << error;
    EXPECT_FALSE(recording.isRecording);
    EXPECT_TRUE(parseRecording(header + "# a note\n5 tap 1\n# checksum 600 00000000000000ff\n"
                                        "# the end is near\n# end 600\n",
                               recording, error))
        << error;
    EXPECT_TRUE(recording.isRecording);
    EXPECT_EQ(recording.seed, 3u);
    EXPECT_EQ(recording.endFrame, 600);
    ASSERT_EQ(recording.checksums.size(), 1u);
    EXPECT_EQ(recording.checksums[0].value, 0xffu);
    ASSERT_EQ(recording.events.size(), 1u);
    EXPECT_EQ(recording.events[0].code, kKey1);
}

// The one parser, as the game and the tool read a file: both name the same
// first fault of a recording, and a file with any line that looks like a
// recording's (a damaged header too) is held to a recording's rules by both.
TEST(Recording, TheToolAndTheGameReadOneFileAlikeAndNameItsFirstFault)
{
    const std::string start = " version=1.0.0 start=2026-12-18T19:20:00.123Z\n";
    const std::string header = "# varkelo-recording 1 seed=3" + start;
    const std::string mustStart =
        "bad recording line 1 (a file with recording lines must start with the header "
        "'# varkelo-recording ...' on this line): ";
    const struct {
        const char* what;
        std::string text;
        std::string said;  // empty when both read it
    } kCases[] = {
        {"a bad event after a bad checksum", header + "# checksum 6 12\n5 hop W # x\n# end 9\n",
         "bad recording line 2 (the checksum line is not '# checksum FRAME' and 16 hex digits): "
         "# checksum 6 12"},
        {"a bad event after the end line", header + "# end 9\n7 hop W\n",
         "bad recording line 3 (the recording goes on after its end line): 7 hop W"},
        {"a header below the first line", "5 down W\n" + header, mustStart + "5 down W"},
        {"a scan code in a recording", header + "5\tdown 255\r\n6 up 0\n# end 9\n", ""},
        // Damaged headers, with the checksum and end lines gone as well.
        {"a header's word run on", "# varkelo-recordingX 1 seed=3" + start + "5 down W\n",
         "bad recording line 1 (the header is not '# varkelo-recording FORMAT seed=... "
         "version=... start=...'): # varkelo-recordingX 1 seed=3 version=1.0.0 "
         "start=2026-12-18T19:20:00.123Z"},
        {"a header's word misspelt", "# vxrkelo-recording 1 seed=3" + start + "5 down W\n",
         mustStart + "# vxrkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z"},
        {"a header's first word in capitals", "# VARKELO 1 seed=3\n5 down W\n",
         mustStart + "# VARKELO 1 seed=3"},
        {"a header's fields below a key line", "5 down W\n# start=2026-12-18T19:20:00.123Z\n",
         mustStart + "5 down W"},
        {"only an end line", "5 down W\n# end 9\n", mustStart + "5 down W"},
        {"ordinary comments", "# the boss: seeds 3 and 7\n5 down W # ending here\n", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Recording game;
        Recording tool;
        std::string gameError;
        std::string toolError;
        EXPECT_EQ(parseRecording(c.text, game, gameError), c.said.empty());
        EXPECT_EQ(gameError, c.said);
        EXPECT_EQ(parseKeyScript(c.text, tool, toolError), c.said.empty());
        EXPECT_EQ(toolError, c.said);
        EXPECT_EQ(isRecordingText(c.text), c.text != kCases[9].text);
    }
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseKeyScript(kCases[3].text, recording, error));
    ASSERT_EQ(recording.events.size(), 2u);
    EXPECT_EQ(recording.events[0].code, 255);
    EXPECT_EQ(recording.events[1].code, 0);
    EXPECT_EQ(recording.endFrame, 9);
}

// The replay tool with its standard output and its standard error apart.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Standard error goes to errFile, which is overwritten on each run. The path must be absolute: the
// shell opens it after changing to the tool's folder, while readFile opens it from the test's own.
ToolRun replayApart(const std::string& arguments, const fs::path& errFile)
{
    const auto run = test::runCommand("cd " + test::binDir() +
                                      " && env -u DISPLAY timeout 120 ./varkelo-replay " +
                                      arguments + " 2>" + errFile.string());
    return {run.exitCode, run.output, readFile(errFile)};
}

// The frame of the last state line the tool printed.
int lastStateFrame(const std::string& states)
{
    // Finds the last ' state ', steps back to the start of its line and lets stoi read digits up
    // to the space: '5 state ...' then '6 state ...' gives 6. No newline before it means that it
    // is the first line; no state line at all gives -1.
    const auto at = states.rfind(" state ");
    const auto begin = states.rfind('\n', at);
    return at == std::string::npos
               ? -1
               : std::stoi(states.substr(begin == std::string::npos ? 0 : begin + 1));
}

// "varkelo --play FILE" in the game's own playback on the headless window:
// the exit code and everything said, the command line's read included.
int playThroughTheGame(const fs::path& file, std::string& said)
{
    // argv needs writable characters, so the words are kept in strings that live until the run is
    // over.
    std::string program = "varkelo";
    std::string option = "--play";
    std::string name = file.string();
    char* argv[] = {program.data(), option.data(), name.data(), nullptr};
    ProgramOptions options;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = readCommandLine(3, argv, options);
    // A negative code from readCommandLine means to go on and run; zero or more is already the
    // exit code, as for a file refused while the command line is read.
    if (code < 0) {
        HeadlessPlatform window;
        window.setCallLog(false);
        code = runProgram(window, options);
    }
    // Standard error comes first so that callers can test how the message begins, whatever was
    // printed to standard output. Fetching the text also ends each capture.
    said = testing::internal::GetCapturedStderr();
    said += testing::internal::GetCapturedStdout();
    return code;
}

// A recording cut off anywhere (the game killed outright, the power gone)
// plays to its last complete line in the tool and the game alike: each says
// once where it was cut off, and every checksum it holds is compared.
TEST(Recording, ACutOffRecordingPlaysToItsLastCompleteLine)
{
    TempFolder folder;
    const fs::path recorded = recordSession(folder.path);
    ASSERT_FALSE(recorded.empty());
    const std::string text = readFile(recorded);
    // The length of the text up to the end of the line that holds part, and
    // into it by a number of bytes.
    auto upToLineOf = [&](const std::string& part) {
        const auto at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return text.find('\n', at + 1) + 1;
    };
    auto into = [&](const std::string& part, std::size_t bytes) {
        const auto at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return at + bytes;
    };
    auto lineNumber = [&](std::size_t length) {
        return static_cast<int>(std::count(text.begin(), text.begin() + length, '\n'));
    };
    const struct {
        const char* what;
        std::size_t length;  // of the recording kept
        std::string tail;    // what follows it
        int endFrame;
        int exitCode;
    } kCases[] = {
        {"just after a checksum line", upToLineOf("# checksum 1200 "), "", 1200, 0},
        {"inside a checksum line", into("# checksum 1200 ", 14), "", 1000, 0},
        {"inside the end line", into("# end 1300", 8), "", 1300, 0},
        {"just after a key line", upToLineOf("\n450 down 25\n"), "", 450, 0},
        {"inside a key line", into("\n452 up 25\n", 5), "", 450, 0},
        {"just after the header", upToLineOf("# varkelo-recording "), "", 0, 0},
        {"zeros after a power cut", upToLineOf("# checksum 600 "), std::string(4096, '\0'), 600, 0},
        {"an edited key before the cut", upToLineOf("# checksum 1200 "), "", 1200, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string cut = text.substr(0, c.length) + c.tail;
        if (c.exitCode == 3) {
            cut.replace(cut.find("\n5 down SPACE\n"), 14, "\n4 down SPACE\n");
        }
        const fs::path file = folder.path / "cut.rec";
        writeFile(file, cut);
        const int lastLine = lineNumber(std::min(c.length, text.rfind('\n', c.length - 1) + 1));
        const std::string note = file.string() + ": the recording is cut off after line " +
                                 std::to_string(lastLine) + ", frame " +
                                 std::to_string(c.endFrame) + " (it has no end line";

        const ToolRun tool = replayApart("--state --input " + file.string(), folder.path / "err");
        EXPECT_EQ(tool.exitCode, c.exitCode) << tool.err;
        EXPECT_EQ(tool.err.rfind("varkelo-replay: " + note, 0), 0u) << tool.err;
        if (c.exitCode == 0) {
            // The note, and the line of what was checked, to where it was cut.
            EXPECT_EQ(countLines(tool.err, "\n"), 2) << tool.err;
            EXPECT_NE(tool.err.find("verified: " + std::to_string(c.endFrame) + " frames played"),
                      std::string::npos)
                << tool.err;
            EXPECT_EQ(lastStateFrame(tool.out), c.endFrame);
        } else {
            EXPECT_NE(tool.err.find("\nvarkelo-replay: the recording does not match at frame 600"),
                      std::string::npos)
                << tool.err;
        }

        std::string said;
        EXPECT_EQ(playThroughTheGame(file, said), c.exitCode) << said;
        EXPECT_EQ(countLines(said, "cut off"), 1) << said;
        EXPECT_EQ(said.rfind("varkelo: " + note, 0), 0u) << said;
        if (c.exitCode == 0) {
            EXPECT_NE(said.find("\nvarkelo: the recording played to its end at frame " +
                                std::to_string(c.endFrame) + "\n"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_NE(said.find("\nvarkelo: the recording does not match at frame 600"),
                      std::string::npos)
                << said;
        }
    }
}

// How the one parser reads a recording without its end line: to its last
// complete line, held to the same rules up to there.
TEST(Recording, ACutOffRecordingIsHeldToTheRulesUpToItsLastLine)
{
    const std::string header =
        "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n";
    // A valid checksum line for cases that run past frame 600, where a recording without it is
    // refused.
    const std::string sum600 = "# checksum 600 0123456789abcdef\n";
    // The end frame is the highest frame, not that of the last line: 9 followed by 5 ends at 9.
    // Past 600 the checksums become compulsory, so 700 without one is refused. At 60 frames a
    // second 24 hours are 5184000 frames, so 5184001 is too long; that text lacks its checksums as
    // well, so the length has to be judged first.
    const struct {
        const char* what;
        std::string text;
        int endFrame;  // -1: refused
        int lastLine;  // or the line refused
        const char* why;
    } kCases[] = {
        {"no end line", header + "5 down W\n6 up W\n", 6, 3, ""},
        {"the end line cut", header + "5 down W\n# end 9", 5, 2, ""},
        {"a key line cut", header + "5 down W\n6 u", 5, 2, ""},
        {"a CRLF line cut before its LF", header + "5 down W\r\n6 up W\r", 5, 2, ""},
        {"only the header", header, 0, 1, ""},
        {"a checksum last", header + "5 down W\n" + sum600, 600, 3, ""},
        {"a checksum cut", header + sum600 + "650 down W\n# checksum 12", 650, 3, ""},
        {"the latest frame is not the last line", header + "9 down W\n5 up W\n", 9, 3, ""},
        {"the first checksum missing", header + "700 down W\n", -1, 2, "no checksum for frame 600"},
        {"a later checksum missing", header + sum600 + "1300 down W\n", -1, 3,
         "no checksum for frame 1200"},
        {"a frame past 24 hours", header + "5 down W\n5184001 up W\n", -1, 3,
         "longer than 24 hours"},
        {"a checksum past 24 hours", header + "# checksum 5184600 0123456789abcdef\n", -1, 2,
         "longer than 24 hours"},
        {"lines after Escape", header + "5 down ESCAPE\n9 down W\n", -1, 3,
         "the run ended with Escape at frame 5"},
        {"a bad line before the cut", header + "5 hop W\n6 up W\n", -1, 2, "not '<frame>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both readers must agree on where a cut-off recording ends and on whether it is refused.
        for (const bool tool : {false, true}) {
            Recording recording;
            std::string error;
            const bool read = tool ? parseKeyScript(c.text, recording, error)
                                   : parseRecording(c.text, recording, error);
            EXPECT_EQ(read, c.endFrame >= 0) << error;
            if (c.endFrame >= 0) {
                EXPECT_TRUE(recording.cutOff);
                EXPECT_EQ(recording.endFrame, c.endFrame);
                EXPECT_EQ(recording.lastLine, c.lastLine);
                // The spaces around the numbers matter: without the last one, frame 5 would also
                // match frame 50.
                EXPECT_NE(cutOffNote(recording).find(" after line " + std::to_string(c.lastLine) +
                                                     ", frame " + std::to_string(c.endFrame) + " "),
                          std::string::npos);
            } else if (!tool || error.rfind("bad key script", 0) != 0) {
                EXPECT_EQ(error.rfind("bad recording line " + std::to_string(c.lastLine) + " (", 0),
                          0u)
                    << error;
                EXPECT_NE(error.find(c.why), std::string::npos) << error;
            }
        }
    }
    // A recording with its end line is no cut-off one.
    Recording whole;
    std::string error;
    ASSERT_TRUE(parseRecording(header + "5 down W\n# end 9\n", whole, error)) << error;
    EXPECT_FALSE(whole.cutOff);
    EXPECT_EQ(whole.endFrame, 9);
}

// A game killed outright (SIGKILL) in frame 1250 leaves what it wrote out
// at the checksum of frame 1200, which both programs play and verify.
TEST(Recording, AKilledGameLeavesARecordingThatPlays)
{
    // The run happens in a child process, so nothing but the file on disk reaches the checks
    // below. SIGKILL cannot be caught: no handler, destructor or finish() gets a chance to write,
    // and what is found was written during the run.
    TempFolder folder;
    EXPECT_EXIT(
        {
            HeadlessPlatform platform;
            platform.setCallLog(false);
            SessionKeys keys(platform);
            platform.setDrawObserver(&keys);
            const auto g = std::make_unique<GameState>();
            Recorder recorder;
            recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis);
            startUp(*g, platform, kSeed);
            while (g->frameCount < 1250) {
                // The result can be ignored here because the loop stops at 1250, before Escape
                // ends the session at 1300.
                runFrame(*g, platform);
                recorder.afterFrame(*g);
            }
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    const auto files = recordingsIn(folder.path);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readFile(files[0]);
    // The missing end line is what marks this as a cut-off recording; with one present the test
    // would be checking something else.
    EXPECT_EQ(text.find("# end"), std::string::npos) << text;
    const ToolRun tool = replayApart("--state --input " + files[0].string(), folder.path / "err");
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_NE(tool.err.find(", frame 1200 (it has no end line"), std::string::npos) << tool.err;
    EXPECT_EQ(lastStateFrame(tool.out), 1200);
    std::string said;
    EXPECT_EQ(playThroughTheGame(files[0], said), 0) << said;
    EXPECT_NE(said.find("played to its end at frame 1200\n"), std::string::npos) << said;
}

// Plays the session frame by frame into a recording, calling writeOut after
// the frames named (twice in a row after the last); each time, the file as it
// stands then is kept in written. Returns the finished file's text.
std::string recordWritingOut(const fs::path& folder, const std::vector<int>& writeOutAfter,
                             std::vector<std::string>& written)
{
    HeadlessPlatform platform;
    platform.setCallLog(false);
    SessionKeys keys(platform);
    platform.setDrawObserver(&keys);
    const auto g = std::make_unique<GameState>();
    Recorder recorder;
    EXPECT_TRUE(recorder.start(folder.string(), kSeed, "1.0.0", kStartMillis));
    startUp(*g, platform, kSeed);
    bool running = true;
    while (running) {
        // The flag is looked at after the recorder has had its turn, so the frame in which Escape
        // ends the game is recorded too.
        running = runFrame(*g, platform);
        recorder.afterFrame(*g);
        if (std::find(writeOutAfter.begin(), writeOutAfter.end(), g->frameCount) !=
            writeOutAfter.end()) {
            recorder.writeOut();
            // Reached after a match in the list, so back() is never called on an empty one. The
            // second write-out has no new frame to add and must leave the file as good as before.
            if (g->frameCount == writeOutAfter.back()) {
                recorder.writeOut();
            }
            // Read while the recorder is still at work, so it shows what would be left if the run
            // stopped at this moment.
            written.push_back(readFile(recorder.path()));
        }
    }
    recorder.finish();
    // However often the run was written out, one file has to remain.
    const auto files = recordingsIn(folder);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : readFile(files[0]);
}

// A page may be closed at any moment: written out after a frame, the file is
// a whole recording of the run so far that plays to that frame; the run going on writes over the
// end line, and the finished file is the one a run never written out leaves.
TEST(Recording, WrittenOutMidRunItPlaysToThatFrameAndTheRunGoesOnInOneFile)
{
    // Two folders are needed because both runs start at the same millisecond. In one folder the
    // second recorder would move its start time on by one, and the two texts could not be equal.
    TempFolder plain;
    TempFolder writtenOut;
    std::vector<std::string> none;
    const std::string expected = recordWritingOut(plain.path, {}, none);
    // Mid-line of keys (201 follows 200's changes), right after a checksum,
    // and twice in a row while the run has a score.
    const std::vector<int> after = {3, 201, 600, 1100};
    std::vector<std::string> written;
    EXPECT_EQ(recordWritingOut(writtenOut.path, after, written), expected);
    // The loop below indexes written by the positions of after, so a missing copy has to stop the
    // test here.
    ASSERT_EQ(written.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("written out after frame " + std::to_string(after[i]));
        Recording recording;
        std::string error;
        ASSERT_TRUE(parseRecording(written[i], recording, error)) << error << "\n" << written[i];
        EXPECT_FALSE(recording.cutOff);
        EXPECT_EQ(recording.endFrame, after[i]);
        // Shows that the end line of an earlier write-out was replaced: the copy made after frame
        // 600 must not still hold those of 3 and 201.
        EXPECT_EQ(countLines(written[i], "# end "), 1);
        // Everything before the end line is what the finished file begins with.
        const std::size_t end = written[i].rfind("# end ");
        EXPECT_EQ(expected.compare(0, end, written[i], 0, end), 0);
        const fs::path copy = writtenOut.path / ("copy-" + std::to_string(after[i]) + ".keys");
        writeFile(copy, written[i]);
        EXPECT_EQ(replay("--frames 2000 --input " + copy.string()).exitCode, 0);
    }
}

TEST(Recording, ToolAndGameRefuseACorruptRecordingWithExit2)
{
    TempFolder folder;
    const fs::path file = folder.path / "cut.rec";
    writeFile(file,
              "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n"
              "5 down W\n# checksum 600 12\n# end 700\n");
    const auto tool = replay("--input " + file.string());
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_EQ(tool.output.rfind("varkelo-replay: bad recording line 3 (", 0), 0u) << tool.output;
#ifndef VARKELO_WITHOUT_WINDOW  // a build without SDL has no game executable
    // Named from the folder the game starts in, wherever it finds its Resources/.
    const auto game =
        test::runCommand("cd " + folder.path.string() + " && env -u DISPLAY timeout 60 " +
                         test::binDir() + "/varkelo --play cut.rec 2>&1");
    EXPECT_EQ(game.exitCode, 2);
    EXPECT_EQ(game.output,
              "varkelo: cut.rec: bad recording line 3 (the checksum line is not "
              "'# checksum FRAME' and 16 hex digits): # checksum 600 12\n");
#endif
}

// The five best are picked from all recordings, not from what the newest twenty leave over. With
// 25 equal scores they fall among the newest, so 0 to 4 go and 20 stay; with five high scores
// among minutes 0 to 8 of 30 they are kept besides the newest, so 1, 3, 5, 7 and 9 go and 25 stay.
TEST(RecordingFolder, KeepsTheTwentyNewestAndTheFiveBest)
{
    // Recording i starts at minute i; scores as listed, oldest first.
    auto folder = [](const std::vector<int>& scores) {
        std::vector<StoredRecording> recordings;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            char name[64];
            // Names are date, time, milliseconds and score. Two digits hold the minute, so a list
            // can have at most 60 entries.
            std::snprintf(name, sizeof name, "20261218-19%02zu00-000-%d.rec", i, scores[i]);
            StoredRecording recording;
            EXPECT_TRUE(parseRecordingName(name, recording)) << name;
            recordings.push_back(recording);
        }
        return recordings;
    };
    // Spells the expected names in the same pattern as above. The lists are compared element by
    // element, so the deletions must come oldest first.
    auto names = [](const std::vector<int>& minutes, const std::vector<int>& scores) {
        std::vector<std::string> out;
        for (const int i : minutes) {
            char name[64];
            std::snprintf(name, sizeof name, "20261218-19%02d00-000-%d.rec", i, scores[i]);
            out.push_back(name);
        }
        return out;
    };
    const std::vector<int> flat(25, 100);
    std::vector<int> oldBest(30, 100);
    for (int i : {0, 2, 4, 6, 8}) {
        oldBest[i] = 1000 + i;
    }
    std::vector<int> sixOld(26, 100);
    for (int i : {0, 1, 2, 3, 4, 5}) {
        sixOld[i] = 500;  // one too many for the five best: the newest five stay
    }
    std::vector<int> newBest(26, 100);
    for (int i = 21; i < 26; ++i) {
        newBest[i] = 9000;
    }
    const struct {
        const char* what;
        std::vector<int> scores;
        std::vector<int> deleted;  // by minute
    } kCases[] = {
        {"twenty or fewer: all stay", std::vector<int>(20, 100), {}},
        {"equal scores: the newest win", flat, {0, 1, 2, 3, 4}},
        {"old best runs stay", oldBest, {1, 3, 5, 7, 9}},
        {"a tie for the fifth best keeps the newer", sixOld, {0}},
        {"the best among the newest", newBest, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(recordingsToDelete(folder(c.scores)), names(c.deleted, c.scores)) << c.what;
    }

    // What is not recognised here is no recording to the folder code. A score of 0 is valid while
    // a missing one is not, and a further ending such as '.rec.bak' is refused.
    const struct {
        const char* name;
        bool recording;
    } kNames[] = {
        {"20261218-194412-123-5000.rec", true},
        {"20261218-194412-123-0.rec", true},
        {"20261218-194412-123-.rec", false},
        {"20261218-194412-123-5000.keys", false},
        {"2026121-194412-123-5000.rec", false},
        {"20261218-194412-123-50x0.rec", false},
        {"notes.txt", false},
        {"20261218-194412-123-5000.rec.bak", false},
    };
    for (const auto& n : kNames) {
        StoredRecording recording;
        EXPECT_EQ(parseRecordingName(n.name, recording), n.recording) << n.name;
    }
}

TEST(RecordingFolder, TrimLeavesOtherFilesAlone)
{
    TempFolder folder;
    for (int i = 0; i < 22; ++i) {
        char name[64];
        // The two oldest get the low score of 10; otherwise they could stay among the five best
        // and the folder would keep more than twenty recordings.
        std::snprintf(name, sizeof name, "20261218-1900%02d-000-%d.rec", i, i < 2 ? 10 : 100);
        writeFile(folder.path / name, "x");
    }
    writeFile(folder.path / "notes.txt", "mine");
    trimRecordingFolder(folder.path.string());
    // Twenty recordings and the notes file.
    EXPECT_EQ(recordingsIn(folder.path).size(), 21u);
    EXPECT_TRUE(fs::exists(folder.path / "notes.txt"));
    EXPECT_FALSE(fs::exists(folder.path / "20261218-190000-000-10.rec"));
    EXPECT_FALSE(fs::exists(folder.path / "20261218-190001-000-10.rec"));
}

// The second recorder finds the name for millisecond 123 taken and moves to 124, in its header as
// well as in its file name, so the two stay in step. The files are read while both recorders are
// running, so the header must be on disk as soon as start() returns.
TEST(RecordingFolder, RunsStartedInTheSameMillisecondKeepTheirOwnFiles)
{
    TempFolder folder;
    Recorder first;
    Recorder second;
    ASSERT_TRUE(first.start(folder.path.string(), 1, "1.0.0", kStartMillis));
    ASSERT_TRUE(second.start(folder.path.string(), 2, "1.0.0", kStartMillis));
    const std::string one = readFile(folder.path / "20261218-132000-123-0.rec");
    const std::string two = readFile(folder.path / "20261218-132000-124-0.rec");
    EXPECT_NE(one.find(" seed=1 version=1.0.0 start=2026-12-18T13:20:00.123Z\n"), std::string::npos)
        << one;
    EXPECT_NE(two.find(" seed=2 version=1.0.0 start=2026-12-18T13:20:00.124Z\n"), std::string::npos)
        << two;
    // Ended before their first frame (start-up failed): nothing to keep.
    first.finish();
    second.finish();
    EXPECT_TRUE(recordingsIn(folder.path).empty());
}

// Runs 600 frames of the title with a key the game does not use toggled every
// frame, so that the recording has plenty to write.
int runBusyTitle(Recorder& recorder)
{
    // The caller starts the recorder, or passes one whose start failed; afterFrame and finish are
    // called either way and must cope with that.
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, kSeed);
    for (int frame = 1; frame <= 600; ++frame) {
        // Down on odd frames and up on even ones, which gives a key line per frame, around 7000
        // bytes in 600 frames.
        platform.setKey(100, frame % 2 == 1);
        if (!runFrame(*g, platform)) {
            return -1;
        }
        recorder.afterFrame(*g);
    }
    recorder.finish();
    return g->frameCount;
}

// Kept only when they reach a game (the web page's rule): a run that stays on
// the title leaves no file, and the folder's other recordings are left
// alone; one that reaches a game is kept as ever. Without the rule, the
// title's run is kept too.
TEST(Recording, KeepingOnlyGamesDropsARunThatStayedOnTheTitle)
{
    for (const bool onlyGames : {false, true}) {
        SCOPED_TRACE(onlyGames ? "only games kept" : "every run kept");
        TempFolder folder;
        writeFile(folder.path / "20261218-120000-000-4000.rec", "an older run\n");
        Recorder recorder;
        if (onlyGames) {
            recorder.keepOnlyGames();
        }
        ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, gameVersion(), kStartMillis));
        EXPECT_EQ(runBusyTitle(recorder), 600);
        EXPECT_FALSE(recorder.reachedGame());
        EXPECT_EQ(recordingsIn(folder.path).size(), onlyGames ? 1u : 2u);
        EXPECT_TRUE(fs::exists(folder.path / "20261218-120000-000-4000.rec"));
    }
    TempFolder folder;
    HeadlessPlatform platform;
    platform.setCallLog(false);
    SessionKeys keys(platform);
    platform.setDrawObserver(&keys);
    Recorder recorder;
    recorder.keepOnlyGames();
    ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, gameVersion(), kStartMillis));
    EXPECT_EQ(runGame(platform, kSeed, &recorder), 0);
    EXPECT_TRUE(recorder.reachedGame());
    const auto files = recordingsIn(folder.path);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(countLines(readFile(files[0]), "# end 1300\n"), 1);
}

// Covers two separate failures: the folder cannot be made, and the folder exists but takes no new
// file. In both, start() returns false, the message appears once, and the 600 frames still run
// with the failed recorder.
TEST(Recording, AFolderThatCannotBeWrittenLeavesTheGameRunning)
{
    // Nothing can be made under /proc, not even by root.
    const struct {
        const char* folder;
        const char* said;
    } kCases[] = {
        {"/proc/varkelo-test/replays",
         "varkelo: this run is not recorded: cannot make the folder /proc/varkelo-test/replays: "},
        {"/proc/self", "varkelo: this run is not recorded: cannot make the file /proc/self/"},
    };
    for (const auto& c : kCases) {
        testing::internal::CaptureStderr();
        Recorder recorder;
        EXPECT_FALSE(recorder.start(c.folder, kSeed, "1.0.0", kStartMillis)) << c.folder;
        EXPECT_EQ(runBusyTitle(recorder), 600) << c.folder;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(said, c.said), 1) << said;
        // A single newline in the whole capture means that the recorder stays silent for the rest
        // of the run.
        EXPECT_EQ(countLines(said, "\n"), 1) << said;
    }
}

// In a child process whose files may grow to 2 KiB: the second write finds
// the disk full. Exits 0 when the game ran its 600 frames.
void recordOnAFullDisk(const fs::path& replays, const std::string& log)
{
    // Writing past the size limit raises this signal, which would end the process. Ignored, it
    // lets the write fail with an error instead, as it would on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are set and hold for the whole process, which is why this
    // must run in a child. The 2048 bytes take the header but not the roughly 7000 bytes of keys.
    const rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The parent reads the message from this file after the child has gone. Code 10 tells a failed
    // redirect from 11, a run that did not start or stopped early.
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) {
        std::_Exit(10);
    }
    Recorder recorder;
    const bool started = recorder.start(replays.string(), kSeed, "1.0.0", kStartMillis);
    const int frames = started ? runBusyTitle(recorder) : 0;
    // _Exit does not flush the standard streams, so a message still in the buffer would be lost.
    std::fflush(stderr);
    std::_Exit(frames == 600 ? 0 : 11);
}

TEST(Recording, AFullDiskIsSaidOnceAndTheGameRunsOn)
{
    TempFolder folder;
    const std::string log = (folder.path / "stderr.txt").string();
    const fs::path replays = folder.path / "replays";
    // The replays folder does not exist beforehand; the recorder has to make it, and listing it
    // below would throw if it had not.
    EXPECT_EXIT(recordOnAFullDisk(replays, log), testing::ExitedWithCode(0), "");
    const std::string said = readFile(log);
    EXPECT_EQ(countLines(said, "varkelo: this run is not recorded: cannot write the file "), 1)
        << said;
    EXPECT_EQ(countLines(said, "\n"), 1) << said;
    EXPECT_TRUE(recordingsIn(replays).empty()) << "a recording cut short is not left behind";
}

// A crash differs from a kill in that the process can still act: the file gets the last keys, a
// remark naming the signal and a proper end line. The parser takes that remark as an ordinary
// comment, so the file reads as a whole recording and not as a cut-off one.
TEST(Recording, AFatalSignalStillWritesTheRecordingOut)
{
    TempFolder folder;
    EXPECT_DEATH(
        {
            HeadlessPlatform platform;
            platform.setCallLog(false);
            const auto g = std::make_unique<GameState>();
            Recorder recorder;
            recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis);
            startUp(*g, platform, kSeed);
            for (int frame = 1; frame <= 50; ++frame) {
                // Set before the frame runs, so frame 10 is the first to see D and the recording
                // says '10 down D'.
                platform.setKey(kKeyD, frame >= 10);
                runFrame(*g, platform);
                recorder.afterFrame(*g);
            }
            // Frame 51 reads its keys and dies before the frame is over.
            platform.setKey(kKeyW, true);
            runFrame(*g, platform);
            std::raise(SIGSEGV);
        },
        "");
    const auto files = recordingsIn(folder.path);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readFile(files[0]);
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(text, recording, error)) << error << "\n" << text;
    // Frame 51 counts although afterFrame was not called for it, and its key W is in the file too.
    EXPECT_EQ(recording.endFrame, 51);
    EXPECT_NE(text.find("\n10 down D\n51 down W\n# the game ended on signal 11\n# end 51\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(replay("--input " + files[0].string()).exitCode, 0);
}

// The largest seed (time seeds pass 2^31 in 2038) goes through the recorder
// and back: both readers take it, and the tool's run with it matches every
// checksum.
TEST(Recording, TheLargestSeedRoundTripsThroughTheRecorder)
{
    TempFolder folder;
    Recorder recorder;
    ASSERT_TRUE(recorder.start(folder.path.string(), 4294967295u, "1.0.0", kStartMillis));
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, 4294967295u);
    while (g->frameCount < 1300) {
        platform.setKey(kKeySpace, g->frameCount % 97 == 0);
        platform.setKey(kKeyD, g->frameCount % 50 < 20);
        runFrame(*g, platform);
        recorder.afterFrame(*g);
    }
    recorder.finish();
    const std::string text = readFile(recorder.path());
    EXPECT_EQ(text.rfind("# varkelo-recording 1 seed=4294967295 version=1.0.0 ", 0), 0u) << text;
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(text, recording, error)) << error;
    EXPECT_EQ(recording.seed, 4294967295u);
    const auto run = replay("--input " + std::string(recorder.path()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(": verified: 1300 frames played, 2 checksums matched"),
              std::string::npos)
        << run.output;
    // With any other seed the first checksum does not match.
    const auto other = replay("--seed 2147483647 --input " + std::string(recorder.path()));
    EXPECT_EQ(other.exitCode, 3) << other.output;
}

// The game's command line is read whole before anything is done, as the
// tool reads its own: a bad option beside --help is refused, and what it
// says of an option shows no control bytes.
TEST(Recording, TheGameRefusesABadOptionBesideHelp)
{
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string said;  // the first line of standard error
    } kCases[] = {
        {{"--help"}, 0, ""},
        {{"--help", "--bogus"}, 2, "varkelo: unknown option: --bogus"},
        {{"--bogus", "--help"}, 2, "varkelo: unknown option: --bogus"},
        {{"--\x1b[2J"}, 2, "varkelo: unknown option: --\\x1b[2J"},
        {{"--help", "--play"}, 2, "varkelo: option --play needs a file: --play"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> words = {"varkelo"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ProgramOptions options;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = readCommandLine(static_cast<int>(words.size()), argv.data(), options);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(err.substr(0, err.find('\n')), c.said);
        EXPECT_EQ(out.rfind("usage: varkelo", 0) == 0, c.exitCode == 0) << out;
    }
}

}  // namespace
}  // namespace varkelo
