#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "TestSupport.h"
#include "shell/KeyScript.h"
#include "shell/Recorder.h"
#include "shell/RecordingFolder.h"

// What becomes of the recordings in their folder: the one being written, the
// one just finished, folders with odd names and files in them, and a folder
// that goes away during a run.

namespace varkelo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Each test's own folder under the system's temporary folder.
struct TempFolder : test::TempFolder {
    TempFolder() : test::TempFolder("varkelo-folder") {}
};

constexpr unsigned int kSeed = 7;
constexpr std::int64_t kStartMillis = 1797600000123;  // 2026-12-18 13:20:00.123 UTC
constexpr std::int64_t kHourMillis = 3'600'000;

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

int countLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string fileName(const Recorder& recorder)
{
    return fs::path(recorder.path()).filename().string();
}

// A game on the headless platform whose frames go to any number of
// recorders.
struct RecordedGame {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> g = std::make_unique<GameState>();

    RecordedGame()
    {
        platform.setCallLog(false);
        startUp(*g, platform, kSeed);
    }
    // Runs frames up to the given one, each given to every recorder.
    void runTo(int frame, std::initializer_list<Recorder*> recorders)
    {
        while (g->frameCount < frame) {
            platform.setKey(kKeyD, g->frameCount % 100 < 50);
            ASSERT_TRUE(runFrame(*g, platform));
            for (Recorder* recorder : recorders) {
                recorder->afterFrame(*g);
            }
        }
    }
};

// Writes a small recording-named file, dated minutes after 2026-12-18 13:20
// (or in 2030), with a score.
std::string storedName(int minutes, int score, int year = 2026)
{
    char name[64];
    std::snprintf(name, sizeof name, "%04d1218-%02d%02d00-000-%d.rec", year,
                  13 + (20 + minutes) / 60, (20 + minutes) % 60, score);
    return name;
}

// Two games share the folder: the one that ends first trims it while the
// other still writes a recording the keep rule would not keep.
TEST(RecordingFolder, ARecordingStillBeingWrittenIsNeverTrimmed)
{
    TempFolder folder;
    Recorder first;
    ASSERT_TRUE(first.start(folder.path.string(), 1, "1.0.0", kStartMillis));
    // 25 runs since, all scoring more: the first run's file is neither among
    // the 20 newest nor the 5 best.
    for (int i = 1; i <= 25; ++i) {
        writeFile(folder.path / storedName(i, 100), "x\n");
    }
    Recorder second;
    ASSERT_TRUE(second.start(folder.path.string(), 2, "1.0.0", kStartMillis + kHourMillis));
    RecordedGame game;
    game.runTo(300, {&first, &second});
    const std::string firstName = fileName(first);
    second.finish();
    const auto names = namesIn(folder.path);
    EXPECT_TRUE(holds(names, firstName)) << "the running game's recording was deleted";
    EXPECT_FALSE(holds(names, storedName(1, 100))) << "the trim did not run";
    EXPECT_EQ(names.size(), 21u);  // the 20 newest, and the one still written

    game.runTo(700, {&first});
    first.finish();
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseRecording(readFile(folder.path / fileName(first)), recording, error)) << error;
    EXPECT_FALSE(recording.cutOff);
    EXPECT_EQ(recording.endFrame, 700);
}

// The trim deletes nothing but the regular files it named itself, and none
// that is empty and new (one just made, whose game has yet to lock it). An
// empty one untouched for minutes was left by a game that died before its
// first line, and goes.
TEST(RecordingFolder, TheTrimDeletesOnlyRegularFilesWithItsNames)
{
    TempFolder outside;
    writeFile(outside.path / "precious", "mine\n");
    TempFolder parent;
    const fs::path folder = parent.path / "replays";
    fs::create_directories(folder);
    for (int i = 10; i < 31; ++i) {
        writeFile(folder / storedName(i, 100), "x\n");
    }
    const std::string justFinished = storedName(30, 100);
    // Each of these is dated before the 21 above, and scores less: by name
    // alone, every one is for deleting.
    const struct {
        std::string name;
        const char* kind;
        bool deleted;
    } kCases[] = {
        {storedName(0, 1), "file", true},  {storedName(1, 1), "empty", false},
        {storedName(2, 1), "link", false}, {storedName(3, 1), "folder", false},
        {storedName(4, 1), "fifo", false}, {storedName(5, 1) + ".txt", "file", false},
        {"notes.txt", "file", false},      {storedName(6, 1), "abandoned", true},
    };
    for (const auto& c : kCases) {
        const fs::path path = folder / c.name;
        const std::string kind = c.kind;
        if (kind == "file") {
            writeFile(path, "x\n");
        } else if (kind == "empty") {
            writeFile(path, "");
        } else if (kind == "abandoned") {
            writeFile(path, "");
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(2));
        } else if (kind == "link") {
            fs::create_symlink(outside.path / "precious", path);
        } else if (kind == "folder") {
            fs::create_directories(path / "inside");
        } else {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
    }
    // Beside the folder, not in it.
    writeFile(parent.path / storedName(0, 0), "x\n");

    trimRecordingFolder(folder.string(), justFinished);
    const auto names = namesIn(folder);
    for (const auto& c : kCases) {
        EXPECT_EQ(holds(names, c.name), !c.deleted) << c.kind << " " << c.name;
    }
    EXPECT_EQ(readFile(outside.path / "precious"), "mine\n");
    EXPECT_TRUE(fs::exists(parent.path / storedName(0, 0)));
    EXPECT_TRUE(holds(names, justFinished));
}

// A clock once wrong left 20 recordings named for 2030: the run just ended
// stays, and so do the runs after it, while the misdated ones make way.
TEST(RecordingFolder, RecordingsDatedInTheFutureDoNotPushOutNewOnes)
{
    const struct {
        const char* what;
        int future;  // recordings named for 2030, scoring 100
        int runs;    // runs recorded since, scoring nothing
    } kCases[] = {
        {"one run", 20, 1},
        {"three runs", 20, 3},
        {"twenty-five runs", 20, 25},
        {"a folder full of the future", 40, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::vector<std::string> future;
        for (int i = 0; i < c.future; ++i) {
            future.push_back(storedName(i, 100, 2030));
            writeFile(folder.path / future.back(), "x\n");
        }
        std::vector<std::string> runs;
        for (int run = 0; run < c.runs; ++run) {
            Recorder recorder;
            ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, "1.0.0",
                                       kStartMillis + run * kHourMillis));
            RecordedGame game;
            game.runTo(3, {&recorder});
            runs.push_back(fileName(recorder));
            recorder.finish();
            EXPECT_TRUE(holds(namesIn(folder.path), runs.back())) << "run " << run;
        }
        const auto names = namesIn(folder.path);
        // The 20 newest are the runs (up to 20) and the newest misdated
        // ones; the five best are the newest five misdated ones.
        const int keptRuns = std::min(c.runs, kKeptNewest);
        for (int run = 0; run < c.runs; ++run) {
            EXPECT_EQ(holds(names, runs[run]), run >= c.runs - keptRuns) << runs[run];
        }
        const int keptFuture = std::max(kKeptNewest - keptRuns, kKeptBest);
        for (int i = 0; i < c.future; ++i) {
            EXPECT_EQ(holds(names, future[i]), i >= c.future - keptFuture) << future[i];
        }
    }

    // The rule alone: whatever the others' names, the one just finished stays.
    std::vector<StoredRecording> recordings;
    for (int i = 0; i < 30; ++i) {
        StoredRecording recording;
        ASSERT_TRUE(parseRecordingName(storedName(i, 500, 2030 + i % 3), recording));
        recordings.push_back(recording);
    }
    StoredRecording finished;
    ASSERT_TRUE(parseRecordingName("20261218-132000-123-0.rec", finished));
    recordings.push_back(finished);
    const auto deleted = recordingsToDelete(recordings, finished.name);
    EXPECT_EQ(deleted.size(), 31u - kKeptNewest);
    EXPECT_FALSE(holds(deleted, finished.name));
}

// A path of its own length under base: components of up to 200 characters.
std::string pathOfLength(const fs::path& base, std::size_t length)
{
    std::string path = base.string();
    while (path.size() < length) {
        const std::size_t part = std::min<std::size_t>(200, length - path.size() - 1);
        path += "/" + std::string(std::max<std::size_t>(part, 1), 'd');
    }
    return path;
}

// Sets XDG_DATA_HOME for as long as it lives.
struct DataHome {
    std::string before;
    bool had = false;
    explicit DataHome(const std::string& value)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        had = old != nullptr;
        before = had ? old : "";
        setenv("XDG_DATA_HOME", value.c_str(), 1);
    }
    ~DataHome()
    {
        if (had) {
            setenv("XDG_DATA_HOME", before.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
};

// Where recordings go: an absolute XDG_DATA_HOME, else HOME's
// .local/share; a relative or empty XDG_DATA_HOME is ignored, as the XDG
// rule says.
TEST(RecordingFolder, OnlyAnAbsoluteDataHomeCounts)
{
    const struct {
        const char* data;  // nullptr: unset
        const char* home;
        const char* folder;
    } kCases[] = {
        {"/data", "/home/p", "/data/varkelo/replays"},
        {"data", "/home/p", "/home/p/.local/share/varkelo/replays"},
        {"./data", "/home/p", "/home/p/.local/share/varkelo/replays"},
        {"", "/home/p", "/home/p/.local/share/varkelo/replays"},
        {nullptr, "/home/p", "/home/p/.local/share/varkelo/replays"},
        {"data", "", ""},
    };
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome != nullptr ? oldHome : "";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.data != nullptr ? c.data : "(unset)");
        const DataHome data(c.data != nullptr ? c.data : "");
        if (c.data == nullptr) {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(recordingFolder(), c.folder);
    }
    setenv("HOME", home.c_str(), 1);
}

// A long XDG_DATA_HOME: the recording goes into its replays folder and
// nowhere else, and the trim works there alone; one too long for the system
// is said once, and the game plays on.
TEST(RecordingFolder, ALongDataFolderKeepsRecordingsInTheirFolder)
{
    const struct {
        const char* what;
        std::size_t length;  // of XDG_DATA_HOME
        bool usable;
    } kCases[] = {
        // With "/varkelo/" the folder's parent is 2047 bytes long.
        {"the parent just under 2048 bytes", 2038, true},
        {"the folder over 2048 bytes", 2100, true},
        {"3000 bytes", 3000, true},
        {"longer than the system takes", 4200, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string home = pathOfLength(temp.path, c.length);
        ASSERT_EQ(home.size(), c.length);
        const DataHome data(home);
        const std::string folder = recordingFolder();
        EXPECT_EQ(folder, home + "/varkelo/replays");
        // A file beside the replays folder, named as the trim would delete it.
        const fs::path parent = home + "/varkelo";
        const std::string beside = storedName(0, 0, 2000);
        if (c.usable) {
            fs::create_directories(parent);
            writeFile(parent / beside, "x\n");
        }

        testing::internal::CaptureStderr();
        Recorder recorder;
        EXPECT_EQ(recorder.start(folder, kSeed, "1.0.0", kStartMillis), c.usable);
        RecordedGame game;
        game.runTo(620, {&recorder});
        const std::string name = fileName(recorder);
        recorder.finish();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.g->frameCount, 620);
        if (!c.usable) {
            EXPECT_EQ(countLines(said), 1) << said;
            EXPECT_EQ(said.rfind("varkelo: this run is not recorded: cannot make the folder " +
                                     folder + ": ",
                                 0),
                      0u)
                << said.substr(0, 200);
            continue;
        }
        EXPECT_EQ(said, "");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{name});
        EXPECT_EQ(namesIn(parent), (std::vector<std::string>{beside, "replays"}));
        Recording recording;
        std::string error;
        EXPECT_TRUE(parseRecording(readFile(folder + "/" + name), recording, error)) << error;
        EXPECT_EQ(recording.endFrame, 620);
    }
}

// The folder, or the file alone, deleted while the run is recorded: said
// once, at the next write-out, and the game plays on.
TEST(RecordingFolder, AFolderDeletedDuringARunIsSaidOnce)
{
    const struct {
        const char* what;
        bool wholeFolder;
    } kCases[] = {
        {"the replays folder", true},
        {"the recording's file", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path folder = temp.path / "replays";
        Recorder recorder;
        ASSERT_TRUE(recorder.start(folder.string(), kSeed, "1.0.0", kStartMillis));
        RecordedGame game;
        game.runTo(100, {&recorder});
        const std::string path = recorder.path();
        if (c.wholeFolder) {
            fs::remove_all(folder);
        } else {
            fs::remove(path);
        }
        testing::internal::CaptureStderr();
        game.runTo(600, {&recorder});  // the checksum line goes out
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "varkelo: this run is not recorded: its file " + path +
                            " was deleted, or the folder that held it; the game goes on "
                            "without a recording\n");
        testing::internal::CaptureStderr();
        game.runTo(1300, {&recorder});
        recorder.finish();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(game.g->frameCount, 1300);
        EXPECT_FALSE(recorder.active());
    }
}

// The frame counter stops at 24 hours of frames; the recording ends there
// with its checksum and end line, says so once, and the game plays on.
TEST(RecordingFolder, ARunOfADayEndsItsRecordingAndTheCounterStops)
{
    TempFolder folder;
    Recorder recorder;
    ASSERT_TRUE(recorder.start(folder.path.string(), kSeed, "1.0.0", kStartMillis));
    RecordedGame game;
    game.runTo(10, {&recorder});
    game.g->frameCount = 5'184'000 - 3;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(runFrame(*game.g, game.platform));
        recorder.afterFrame(*game.g);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.g->frameCount, 5'184'000);
    EXPECT_EQ(said,
              "varkelo: the run has lasted 24 hours (5184000 frames): its recording ends here, "
              "and the game goes on without one\n");
    EXPECT_FALSE(recorder.active());
    const std::string text = readFile(recorder.path());
    const auto checksum = text.rfind("\n# checksum 5184000 ");
    ASSERT_NE(checksum, std::string::npos) << text;
    EXPECT_EQ(text.substr(checksum + 36), "\n# end 5184000\n");
    recorder.finish();
    EXPECT_EQ(readFile(recorder.path()), text);
}

}  // namespace
}  // namespace varkelo
