#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "shell/GameRun.h"
#include "shell/KeyScript.h"
#include "shell/Recorder.h"
#include "shell/RecordingFolder.h"
#include "shell/Version.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

constexpr unsigned int kSeed = 11;
constexpr std::int64_t kStartMillis = 1797600000123;  // 2026-12-18 13:20 UTC

// A folder of its own under /tmp, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        char name[] = "/tmp/varkelo-recording-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<fs::path> recordingsIn(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path());
    }
    return found;
}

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
    std::string script;
    for (const auto& [frame, keys] : kSession) {
        for (const auto& [code, down] : keys) {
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
    explicit SessionKeys(HeadlessPlatform& platform) : platform_(platform) { press(1); }
    void imageLoaded(ImageHandle, const std::string&) override {}
    void frameStarted(int frame) override { press(frame + 1); }
    void imageDrawn(float, float, ImageHandle, float, float, float, std::uint32_t) override {}
    void boxFilled(float, float, float, float, float, std::uint32_t) override {}
    void frameFinished(int) override {}

private:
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
    HeadlessPlatform platform;
    platform.setCallLog(false);
    SessionKeys keys(platform);
    platform.setDrawObserver(&keys);
    Recorder recorder;
    EXPECT_TRUE(recorder.start(folder.string(), kSeed, gameVersion(), kStartMillis));
    EXPECT_EQ(runGame(platform, kSeed, &recorder), 0);
    EXPECT_EQ(platform.frame(), 1300);
    const auto files = recordingsIn(folder);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files[0];
}

TEST(Recording, SessionReplaysToTheSameStateEveryFrame)
{
    TempFolder folder;
    const fs::path file = recordSession(folder.path);
    ASSERT_FALSE(file.empty());
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind(std::string("# varkelo-recording 1 seed=11 version=") + gameVersion() +
                             " start=2026-12-18T13:20:00.123Z\n5 down SPACE\n6 up SPACE\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n450 down 25\n"), std::string::npos);
    EXPECT_NE(text.find("\n# checksum 600 "), std::string::npos);
    EXPECT_NE(text.find("\n# checksum 1200 "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 28), "1300 down ESCAPE\n# end 1300\n");

    const fs::path script = folder.path / "session.keys";
    writeFile(script, sessionScript());
    const auto expected =
        replay("--state --seed 11 --frames 2000 --input " + script.string(), false);
    const auto replayed = replay("--state --input " + file.string(), false);
    ASSERT_EQ(replayed.exitCode, 0);
    ASSERT_EQ(expected.exitCode, 0);
    EXPECT_NE(expected.output.find("\n1300 state "), std::string::npos);
    EXPECT_EQ(replayed.output, expected.output);
}

TEST(Recording, KeyEventMovedByOneFrameIsAMismatch)
{
    TempFolder folder;
    const fs::path file = recordSession(folder.path);
    ASSERT_FALSE(file.empty());
    std::string text = readFile(file);
    const auto start = text.find("\n5 down SPACE\n");
    ASSERT_NE(start, std::string::npos);
    text.replace(start, 14, "\n4 down SPACE\n");
    const fs::path moved = folder.path / "moved.rec";
    writeFile(moved, text);

    const auto run = replay("--input " + moved.string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_EQ(run.output.find("varkelo-replay: the recording does not match at frame 600: "), 0u)
        << run.output;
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
        {"truncated before the end line", header + "5 down W\n6 up W\n", 3},
        {"last line cut off", header + "5 down W\n# end 9", 3},
        {"cut inside a line", header + "5 down W\n6 u", 3},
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

// The one parser words its faults two ways: the game names the first bad line
// of a recording, the tool first any line that is no key event, and holds a
// plain key script to its events alone.
TEST(Recording, TheToolAndTheGameReadOneFileAlikeAndNameItsFaultsTheirOwnWay)
{
    const std::string header =
        "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n";
    const struct {
        const char* what;
        std::string text;
        std::string game;  // empty when the game reads it
        std::string tool;  // empty when the tool reads it
    } kCases[] = {
        {"a bad event after a bad checksum", header + "# checksum 6 12\n5 hop W # x\n# end 9\n",
         "bad recording line 2 (the checksum line is not '# checksum FRAME' and 16 hex digits): "
         "# checksum 6 12",
         "bad key script line 3: 5 hop W "},
        {"a bad event after the end line", header + "# end 9\n7 hop W\n",
         "bad recording line 3 (the recording goes on after its end line): 7 hop W",
         "bad key script line 3: 7 hop W"},
        {"a header below the first line", "5 down W\n" + header,
         "bad recording line 1 (a file with recording lines must start with the header "
         "'# varkelo-recording ...' on this line): 5 down W",
         "bad recording line 1 (a file with recording lines must start with the header "
         "'# varkelo-recording ...' on this line): 5 down W"},
        {"a scan code in a recording", header + "5\tdown 255\r\n6 up 0\n# end 9\n", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Recording game;
        Recording tool;
        std::string gameError;
        std::string toolError;
        EXPECT_EQ(parseRecording(c.text, game, gameError), c.game.empty());
        EXPECT_EQ(gameError, c.game);
        EXPECT_EQ(parseKeyScript(c.text, tool, toolError), c.tool.empty());
        EXPECT_EQ(toolError, c.tool);
    }
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseKeyScript(kCases[3].text, recording, error));
    ASSERT_EQ(recording.events.size(), 2u);
    EXPECT_EQ(recording.events[0].code, 255);
    EXPECT_EQ(recording.events[1].code, 0);
    EXPECT_EQ(recording.endFrame, 9);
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
#ifndef VARKELO_HEADLESS_ONLY  // a build without SDL has no game executable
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

TEST(RecordingFolder, KeepsTheTwentyNewestAndTheFiveBest)
{
    // Recording i starts at minute i; scores as listed, oldest first.
    auto folder = [](const std::vector<int>& scores) {
        std::vector<StoredRecording> recordings;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "20261218-19%02zu00-000-%d.rec", i, scores[i]);
            StoredRecording recording;
            EXPECT_TRUE(parseRecordingName(name, recording)) << name;
            recordings.push_back(recording);
        }
        return recordings;
    };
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
        std::snprintf(name, sizeof name, "20261218-1900%02d-000-%d.rec", i, i < 2 ? 10 : 100);
        writeFile(folder.path / name, "x");
    }
    writeFile(folder.path / "notes.txt", "mine");
    trimRecordingFolder(folder.path.string());
    EXPECT_EQ(recordingsIn(folder.path).size(), 21u);
    EXPECT_TRUE(fs::exists(folder.path / "notes.txt"));
    EXPECT_FALSE(fs::exists(folder.path / "20261218-190000-000-10.rec"));
    EXPECT_FALSE(fs::exists(folder.path / "20261218-190001-000-10.rec"));
}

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
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, kSeed);
    for (int frame = 1; frame <= 600; ++frame) {
        platform.setKey(100, frame % 2 == 1);
        if (!runFrame(*g, platform)) {
            return -1;
        }
        recorder.afterFrame(*g);
    }
    recorder.finish();
    return g->frameCount;
}

int countLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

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
        EXPECT_EQ(countLines(said, "\n"), 1) << said;
    }
}

// In a child process whose files may grow to 2 KiB: the second write finds
// the disk full. Exits 0 when the game ran its 600 frames.
void recordOnAFullDisk(const fs::path& replays, const std::string& log)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) {
        std::_Exit(10);
    }
    Recorder recorder;
    const bool started = recorder.start(replays.string(), kSeed, "1.0.0", kStartMillis);
    const int frames = started ? runBusyTitle(recorder) : 0;
    std::fflush(stderr);
    std::_Exit(frames == 600 ? 0 : 11);
}

TEST(Recording, AFullDiskIsSaidOnceAndTheGameRunsOn)
{
    TempFolder folder;
    const std::string log = (folder.path / "stderr.txt").string();
    const fs::path replays = folder.path / "replays";
    EXPECT_EXIT(recordOnAFullDisk(replays, log), testing::ExitedWithCode(0), "");
    const std::string said = readFile(log);
    EXPECT_EQ(countLines(said, "varkelo: this run is not recorded: cannot write the file "), 1)
        << said;
    EXPECT_EQ(countLines(said, "\n"), 1) << said;
    EXPECT_TRUE(recordingsIn(replays).empty()) << "a recording cut short is not left behind";
}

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
    EXPECT_EQ(recording.endFrame, 51);
    EXPECT_NE(text.find("\n10 down D\n51 down W\n# the game ended on signal 11\n# end 51\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(replay("--input " + files[0].string()).exitCode, 0);
}

}  // namespace
}  // namespace varkelo
