// The daily run's recording as the game's recorder writes it: its date on
// the line after the header, read as a comment by every reader of
// recordings (the replay tool verifies it as before), and verified as that
// day's run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../integration/TempFiles.h"
#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/DailyRun.h"
#include "shell/FrameLoop.h"
#include "shell/Recorder.h"
#include "shell/RunVerification.h"
#include "shell/Version.h"

namespace varkelo {

namespace {

constexpr std::int64_t kStartMillis = 1798934400123;  // 2027-01-03T00:00:00.123Z
constexpr int kFrames = 1300;

// A short run recorded by the game's own recorder: the title, a game
// started, some steering.
std::string recordRun(const std::string& folder, unsigned int seed, const std::string& daily)
{
    // The platform gets its keys from the loop below, so two runs with the same seed receive the
    // same input on the same frames.
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<GameState>();
    Recorder recorder;
    // This is EXPECT rather than ASSERT because gtest's ASSERT macros can't be used in a function
    // that returns a value.
    EXPECT_TRUE(recorder.start(folder, seed, gameVersion(), kStartMillis, daily));
    startUp(*g, platform, seed);
    for (int frame = 1; frame <= kFrames; ++frame) {
        // Space goes down for frame 5 alone, then from frame 201 in stretches of up to 40 frames
        // out of 90, such as 270 to 309. Frames 6 to 200 leave it up.
        platform.setKey(kKeySpace, frame == 5 || (frame > 200 && frame % 90 < 40));
        // A is held from frame 1 to 69 (1 % 200 is below 70), then 200 to 269 and so on. This
        // makes "1 down A" the first event that the first test looks for.
        platform.setKey(kKeyA, frame % 200 < 70);
        runFrame(*g, platform);
        recorder.afterFrame(*g);
    }
    recorder.finish();
    // The first entry found is returned, so the folder must hold nothing but this recording.
    // Callers pass a new folder and add files of their own only afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        return test::readFile(entry.path());
    }
    return {};
}

int replayToolExit(const std::string& file)
{
    // The path to the tool is relative, so the test must run in the directory that holds it.
    // Single quotes keep spaces in the file name together.
    const std::string command = "./varkelo-replay --input '" + file + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A tool ended by a signal gives -1,
    // which can't be mistaken for its exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DailyRecording, CarriesItsDateAfterTheHeaderAndIsVerifiedAsThatDaysRun)
{
    test::TempFolder folder;
    const std::string date = "2027-01-03";
    const std::string text = recordRun(folder.path.string(), dailySeed(date), date);
    const std::string header = "# varkelo-recording 1 seed=" + std::to_string(dailySeed(date)) +
                               " version=" + gameVersion() + " start=2027-01-03T00:00:00.123Z\n";
    // rfind from position 0 can match only at the start, so this is a prefix test: header, daily
    // line and first event must follow each other with nothing in between.
    ASSERT_EQ(text.rfind(header + "# daily=2027-01-03\n1 down A\n", 0), 0u) << text;

    const std::string file = folder.file("daily.rec");
    test::writeFile(file, text);
    EXPECT_EQ(replayToolExit(file), 0);

    HeadlessPlatform platform;
    platform.setCallLog(false);
    const RunVerdict verdict = verifyRecording(text, platform, platform.keyboard());
    EXPECT_TRUE(verdict.verified) << verdict.reason;
    EXPECT_EQ(verdict.daily, date);
    EXPECT_EQ(verdict.framesPlayed, kFrames);
    ASSERT_EQ(verdict.games.size(), 1u);
    EXPECT_GT(verdict.games[0].frames, 0);
}

TEST(DailyRecording, ARunWithoutTheDailyOptionHasNoDailyLine)
{
    test::TempFolder folder;
    const std::string text = recordRun(folder.path.string(), 77, "");
    // The whole text is searched, so the word may not turn up in any other line either.
    EXPECT_EQ(text.find("daily"), std::string::npos);
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const RunVerdict verdict = verifyRecording(text, platform, platform.keyboard());
    EXPECT_TRUE(verdict.verified) << verdict.reason;
    EXPECT_TRUE(verdict.daily.empty());
}

TEST(DailyRecording, ADailyLineMovedToAnotherDayIsRefusedForItsSeed)
{
    test::TempFolder folder;
    std::string text = recordRun(folder.path.string(), dailySeed("2027-01-03"), "2027-01-03");
    // Both strings are 18 characters (8 for "# daily=" and 10 for the date), so only the day
    // changes. The header keeps the seed of 2027-01-03, which is what the verdict must object to.
    text.replace(text.find("# daily=2027-01-03"), 18, "# daily=2027-01-02");
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const RunVerdict verdict = verifyRecording(text, platform, platform.keyboard());
    EXPECT_FALSE(verdict.verified);
    EXPECT_NE(verdict.reason.find("the daily run of 2027-01-02 has seed"), std::string::npos)
        << verdict.reason;
}

}  // namespace varkelo
