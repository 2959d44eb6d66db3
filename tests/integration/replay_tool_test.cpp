/*
 * Runs the varkelo-replay program as a child process through the shell and checks what comes back:
 * exit code, printed lines and written files. A test builds an argument string and at times a key
 * script, passes both to a runner, and compares the captured text with literal lines, so any
 * change to the output format shows here. Key scripts are piped to standard input or read from
 * tests/golden. The tests share no state: those that need files build a temporary folder named
 * after the process id and delete it at the end. The exit codes told apart are 0 for success, 1
 * for an unusable asset, 2 for refused arguments or scripts and 3 for a recording that does not
 * match.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "platform/picture/PictureFile.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

struct ReplayRun {
    // Starts at -1, which matches none of the exit codes the tests expect, so a run that was never
    // filled in cannot pass for a good one.
    int exitCode = -1;
    std::string out;
};

// Runs the replay tool, by default from the build folder; standard error is
// folded into the output.
ReplayRun replay(const std::string& arguments, const std::string& input = "",
                 const std::string& workingDir = test::binDir())
{
    // The && keeps the tool from starting when the folder does not exist. The pipe below binds
    // tighter than &&, so the change of folder holds for the tool as well as for printf.
    std::string command = "cd " + workingDir + " && ";
    if (!input.empty()) {
        // The script is the format string of the shell's printf, inside single quotes. That is why
        // callers write \\n: the shell receives a backslash and an n, and printf makes the line
        // break. A script must hold no single quote and no percent sign.
        command += "printf '" + input + "' | ";
    }
    // Without DISPLAY the tool has no X display to open, so the run does not depend on a desktop.
    // After 120 seconds timeout kills a hanging run and returns 124, which no test expects. The
    // program is named by its full path because workingDir may be some other folder.
    command +=
        "env -u DISPLAY timeout 120 " + test::binDir() + "/varkelo-replay " + arguments + " 2>&1";
    const test::CommandResult result = test::runCommand(command);
    return {result.exitCode, result.output};
}

// Splits at line breaks and drops them. A final break adds no empty entry, so "a\nb" and "a\nb\n"
// both give two lines, while an empty line in the middle is kept. Empty text gives no lines, which
// the tests that count lines rely on.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // For a last line without a break, end is npos and the length is huge; substr cuts it down
        // to the rest of the text.
        result.push_back(text.substr(start, end - start));
        // npos has to be caught before adding 1: npos + 1 wraps to 0, and the loop would start
        // over at the first line without end.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

TEST(ReplayTool, TraceOfStartUp)
{
    const ReplayRun run = replay("--trace --frames 1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto out = lines(run.out);
    // Index 117 is read below, so at least 118 lines are needed; ASSERT ends the test here instead
    // of reading past the end.
    ASSERT_GT(out.size(), 117u);
    EXPECT_EQ(out[0], "0 openWindow Varkelo 960 960");
    EXPECT_EQ(out[1], "0 loadImage ./Resources/Images/Common/Fonts/8x16/Number/0.png 1");
    EXPECT_EQ(out[98], "0 loadImage ./Resources/Images/Gameover/gameoverLogo.png 98");
    EXPECT_EQ(out[99], "0 loadSound ./Resources/Sounds/Common/button.mp3 1");
    EXPECT_EQ(out[116], "0 playSound ./Resources/Musics/titleBGM.mp3 1 1 1");
    EXPECT_EQ(out[117],
              "1 drawImage -1 0 ./Resources/Images/Title/Background/background0.png 1 1 0 "
              "ffffffff");
    // rfind with position 0 can match only at the start, which makes it a prefix test. It is used
    // this way throughout these tests.
    EXPECT_EQ(out.back().rfind("1 ", 0), 0u) << "nothing printed after frame 1";
}

TEST(ReplayTool, StateLinesFollowAKeyScriptAndTheFrameRange)
{
    // The run goes on to frame 200, but only frames 189 to 191 are printed, so the range limits
    // the output and not the play.
    const ReplayRun run = replay("--state --input - --frames 200 --from 189 --to 191",
                                 "# confirm on the title\\n10 tap SPACE\\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto out = lines(run.out);
    // Three state lines, one for each of frames 189, 190 and 191, plus the closing message from
    // standard error, which replay() folds in.
    ASSERT_EQ(out.size(), 4u);
    // Frame 189 is still in scene 0. Together with the check of frame 190 this fixes the change of
    // scene to a single frame.
    EXPECT_EQ(out[0].rfind("189 state {\"scene\":0,\"nextScene\":0,", 0), 0u) << out[0];
    EXPECT_EQ(out[3],
              "varkelo-replay: standard input: nothing was verified: a key script with no "
              "checksums, not a recording; 200 frames played");
    // The press in frame 10 changes the scene 180 frames later.
    EXPECT_EQ(out[1].rfind("190 state {\"scene\":1,", 0), 0u) << out[1];
    EXPECT_NE(out[1].find("\"fade\":{\"active\":1,\"fadingOut\":0,\"outCounter\":1,\"covered\":1,"
                          "\"holdCounter\":0,\"colour\":16777215}"),
              std::string::npos);
    EXPECT_NE(out[1].find("\"stats\":{\"hp\":20,\"maxHp\":20,\"exp\":0,\"expToNext\":500,"
                          "\"level\":1,\"money\":500,"),
              std::string::npos);
    // The closing brace is part of the text so that a longer number, such as 50000, does not
    // match. The score here is ten times the money of 500.
    EXPECT_NE(out[1].find("\"score\":5000}"), std::string::npos);
    EXPECT_NE(out[1].find("\"slots\":[]}"), std::string::npos);
}

// Looks at the state on both sides of the reset: in frame 189 the money is still 500 although 1234
// was asked for, and in frame 190 the given values are in place. Applied any earlier, they would
// be overwritten by the reset.
TEST(ReplayTool, SetValuesApplyAfterTheNewGameReset)
{
    // Pressed in frame 10: the reset is in frame 190.
    const ReplayRun early = replay(
        "--state --from 189 --to 189 --frames 189 --set money=1234 --input -", "10 tap SPACE\\n");
    ASSERT_EQ(early.exitCode, 0) << early.out;
    EXPECT_NE(early.out.find("\"money\":500"), std::string::npos) << early.out;
    const ReplayRun reset = replay(
        "--state --from 190 --to 190 --frames 190 --set money=1234 "
        "--set level=3 --input -",
        "10 tap SPACE\\n");
    EXPECT_NE(reset.out.find("\"level\":3,\"money\":1234"), std::string::npos) << reset.out;

    // The state line's score is the game's own, which stops at the largest
    // counter value.
    const ReplayRun rich =
        replay("--state --from 190 --to 190 --frames 190 --set money=2000000000 --input -",
               "10 tap SPACE\\n");
    // Ten times 2000000000 does not fit into 32 bits, so the score shows 2147483647 instead of a
    // wrapped number.
    EXPECT_NE(rich.out.find("\"score\":2147483647}"), std::string::npos) << rich.out;
}

// The line of a frame that starts with the given text, or "".
std::string lineOf(const std::vector<std::string>& out, const std::string& start)
{
    // The first match wins. Callers end the prefix with a space, as in "326 state ", so that the
    // whole word is compared.
    for (const std::string& line : out) {
        if (line.rfind(start, 0) == 0) {
            return line;
        }
    }
    // An empty result makes the later search fail with the name of its group, so a missing line is
    // reported and not read out of range.
    return "";
}

// Builds the path from the source folder, since the tool runs in the build folder and a path
// relative to the tests would not be found there.
std::string goldenKeys(const std::string& name)
{
    return std::string(VARKELO_SOURCE_DIR) + "/tests/golden/" + name + ".keys";
}

// Runs where each op turns up with arguments that tell a wrong format apart:
// a colour with leading zeros, a negative position, a volume with decimals.
TEST(ReplayTool, TraceLinesOfTheBoxAndVoiceOps)
{
    // The ship steers left into the first enemies' fire and dies at one hit.
    const ReplayRun death = replay("--trace --input - --frames 560 --from 300 --set hp=1",
                                   "10 tap SPACE\\n309 down A\\n314 down W\\n326 up A\\n"
                                   "330 up W\\n");
    ASSERT_EQ(death.exitCode, 0) << death.out;
    const auto deathOut = lines(death.out);
    // A reel spins while the ship is hit, in the long seeded run of the waves.
    const ReplayRun spin = replay(
        "--trace --frames 1214 --from 1199 --seed 7 --set money=100000 "
        "--set level=8 --set maxHp=90 --set hp=90 --input " +
        goldenKeys("waves"));
    ASSERT_EQ(spin.exitCode, 0) << spin.out;
    const auto spinOut = lines(spin.out);

    // The rows refer to deathOut and spinOut instead of copying them, so both vectors must outlive
    // the table.
    const struct {
        const char* op;
        const std::vector<std::string>& out;
        const char* line;
    } cases[] = {
        {"fillBox, death overlay", deathOut, "554 fillBox 0 0 960 960 0 00000077 0"},
        {"fillBox, enemy bar above the top", deathOut, "554 fillBox 179 -14 32 4 0 40ff40ff 0"},
        {"stopVoice", deathOut, "554 stopVoice 3"},
        {"setVoiceVolume", deathOut, "301 setVoiceVolume 1 0.933333"},
        {"pauseVoice", spinOut, "1199 pauseVoice 170"},
        {"resumeVoice", spinOut, "1214 resumeVoice 170"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Compares whole lines, not parts of them, so a dropped leading zero in 00000077 or
        // another number of decimals in 0.933333 fails. The pause in frame 1199 and the resume in
        // frame 1214 name the same voice, 170, which the seed and the key script together make
        // repeatable.
        EXPECT_NE(std::find(c.out.begin(), c.out.end(), c.line), c.out.end())
            << "no line \"" << c.line << "\"";
    }
}

// One frame of a run in which each field of a group has a telling value.
TEST(ReplayTool, StateLineGroupsOfTheShipShotsWaveBossReelsAndEnemies)
{
    // With --from equal to --frames only the last frame is printed. A is released in that very
    // frame, 326, so vx has already dropped to -7.5 while W, held since frame 314, keeps vy at -8.
    const ReplayRun steer = replay("--state --input - --frames 326 --from 326",
                                   "10 tap SPACE\\n309 down A\\n314 down W\\n326 up A\\n");
    ASSERT_EQ(steer.exitCode, 0) << steer.out;
    const std::string steerLine = lineOf(lines(steer.out), "326 state ");
    // Same seed, values and keys as the spinning run of the trace test, stopped at the frame in
    // which that run pauses its voice; hence all three reels show as spinning below.
    const ReplayRun waves = replay(
        "--state --frames 1199 --from 1199 --seed 7 --set money=100000 "
        "--set level=8 --set maxHp=90 --set hp=90 --input " +
        goldenKeys("waves"));
    ASSERT_EQ(waves.exitCode, 0) << waves.out;
    const std::string wavesLine = lineOf(lines(waves.out), "1199 state ");
    // Begins at wave 16, the boss stage. The bossHp of 400 comes back as the maxHp of the last
    // entry in the slots list, whose hp is down to 64 by this frame.
    const ReplayRun boss = replay(
        "--state --frames 1401 --from 1401 --seed 7 --start-wave 16 --set money=100000 "
        "--set level=8 --set maxHp=90 --set hp=90 --set bossHp=400 --input " +
        goldenKeys("boss"));
    ASSERT_EQ(boss.exitCode, 0) << boss.out;
    const std::string bossLine = lineOf(lines(boss.out), "1401 state ");

    // The line member is a reference to one of the three strings above, which have to stay alive
    // while the table is used.
    const struct {
        const char* group;
        const std::string& line;
        const char* text;
    } cases[] = {
        // Decelerating to the left while still climbing at full speed.
        {"ship", steerLine,
         R"("ship":{"x":212.5,"y":564,"vx":-7.5,"vy":-8,"teleportCooldown":0,)"
         R"("afterimageVisible":0})"},
        {"shots", wavesLine, R"("shots":{"active":11,"fireCooldown":2,"selectedKind":2})"},
        {"wave", wavesLine,
         R"("wave":{"waveNumber":1,"entryIndex":10,"spawnDelay":16,"bannerVisible":0,)"
         R"("aliveCount":2,"bossStage":0,"randomSpawnTimer":0})"},
        {"wave in the boss stage", bossLine,
         R"("wave":{"waveNumber":16,"entryIndex":0,"spawnDelay":0,"bannerVisible":1,)"
         R"("aliveCount":0,"bossStage":1,"randomSpawnTimer":138})"},
        {"boss", bossLine,
         R"("boss":{"cutscene":0,"cutsceneTimer":0,"mode":1,"phaseTimer":106,"restTimer":-1})"},
        {"slot", wavesLine,
         R"("slot":{"idle":0,"spinCredits":1,"symbols":[6,6,6],"spinning":[1,1,1]})"},
        {"slots, a dying enemy", wavesLine,
         R"({"i":1,"kind":0,"x":467,"y":112,"hp":-29,"maxHp":3,"alive":0,"flashing":1,)"
         R"("firePattern":0,"holdsLine":1,"moneyReward":50,"expReward":20,"shots":1})"},
        {"slots, the boss stage", bossLine,
         R"("slots":[{"i":0,"kind":2,"x":197,"y":320,"hp":14,"maxHp":22,"alive":1,)"
         R"("flashing":0,"firePattern":0,"holdsLine":1,"moneyReward":1100,"expReward":440,)"
         R"("shots":0},{"i":1,"kind":1,"x":142,"y":320,"hp":55,"maxHp":55,"alive":1,)"
         R"("flashing":0,"firePattern":1,"holdsLine":1,"moneyReward":660,"expReward":220,)"
         R"("shots":1},{"i":2,"kind":1,"x":266,"y":448,"hp":23,"maxHp":55,"alive":1,)"
         R"("flashing":0,"firePattern":0,"holdsLine":0,"moneyReward":440,"expReward":330,)"
         R"("shots":2},{"i":3,"kind":2,"x":162,"y":258,"hp":22,"maxHp":22,"alive":1,)"
         R"("flashing":0,"firePattern":1,"holdsLine":1,"moneyReward":550,"expReward":440,)"
         R"("shots":1},{"i":4,"kind":4,"x":320,"y":240,"hp":64,"maxHp":400,"alive":1,)"
         R"("flashing":0,"firePattern":1,"holdsLine":0,"moneyReward":0,"expReward":0,)"
         R"("shots":11}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // Searches for the group as one piece of text up to its closing brace, so the order of the
        // fields counts too, and a field added or renamed inside a group fails its case.
        EXPECT_NE(c.line.find(c.text), std::string::npos) << c.text << "\nin " << c.line;
    }
}

// The run is allowed 100 frames but must stop in frame 5, where the key is pressed; that frame
// still counts as played.
TEST(ReplayTool, EscapeEndsTheRunInItsFrame)
{
    const ReplayRun run = replay("--trace --from 5 --frames 100 --input -", "5 tap ESCAPE\\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto out = lines(run.out);
    // Without two lines the index out.size() - 2 would wrap around, as the size is unsigned.
    ASSERT_GE(out.size(), 2u) << run.out;
    // The window closes on the last line but one, because the closing message from standard error
    // follows it.
    EXPECT_EQ(out[out.size() - 2], "5 closeWindow");
    EXPECT_NE(out.back().find(": nothing was verified: a key script with no checksums, not a "
                              "recording; 5 frames played"),
              std::string::npos)
        << out.back();
}

TEST(ReplayTool, WritesTheChosenFramesIntoAFolderNamedFromWhereItRuns)
{
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-replay-png-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since the list of files is
    // compared exactly.
    fs::remove_all(work);
    fs::create_directories(work);
    // The working folder holds no Resources, so --resources points to the build folder. The
    // relative --png path must still be taken from the working folder, and the tool has to create
    // both levels of shots/title itself.
    const ReplayRun run =
        replay("--resources " + test::binDir() + " --frames 3 --png shots/title --png-frames 1,3",
               "", work.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::vector<std::string> written;
    // directory_iterator throws on a missing folder. With this test the list just stays empty and
    // the comparison below reports it.
    if (fs::exists(work / "shots/title")) {
        for (const auto& entry : fs::directory_iterator(work / "shots/title")) {
            written.push_back(entry.path().filename().string());
        }
    }
    // The order in which a folder lists its files is unspecified, so the names are sorted before
    // comparing.
    std::sort(written.begin(), written.end());
    // An exact list: frame 2 was played but not chosen, so it must not appear.
    EXPECT_EQ(written, (std::vector<std::string>{"frame-000001.png", "frame-000003.png"}));
    DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(decodePicture((work / "shots/title/frame-000003.png").c_str(), picture, error))
        << error;
    EXPECT_EQ(picture.width, 960);
    EXPECT_EQ(picture.height, 960);
    fs::remove_all(work);
}

TEST(ReplayTool, BadCommandLinesAndScriptsExitWithTwo)
{
    // One refused call: its arguments, the script piped in (empty for none) and a piece of text
    // the error must contain, which names the option or the script line at fault.
    struct Case {
        const char* arguments;
        const char* input;
        const char* message;
    };
    // Many rows lie just outside a limit that TakesEveryValueTheGameCanReach accepts: level 39
    // against 38, expToNext 499 against 500, bossHp 15001 against 15000. A change of a limit needs
    // both tables changed. An hp of 21 is refused because maxHp is 20 unless set, and frames
    // 600-601 because a run without --frames has 600.
    const Case cases[] = {
        {"--frobnicate", "", "--frobnicate"},
        {"--frames", "", "--frames"},
        {"--frames ten", "", "--frames"},
        {"--start-wave 17", "", "--start-wave"},
        {"--set speed=3", "", "--set"},
        {"--png-frames 5-3", "", "--png-frames"},
        {"--png x --png-frames 0", "", "--png-frames"},
        {"--png x --png-frames 600-601", "", "--png-frames"},
        {"--frames 10 --png x --png-frames 1,11", "", "--png-frames"},
        {"--png x", "", "--png"},
        {"--png-frames 1", "", "--png"},
        {"--from 5 --to 4", "", "--from"},
        {"--input .", "", "key script"},
        {"--set money=-1", "", "--set"},
        {"--set exp=-1", "", "--set"},
        {"--set level=0", "", "--set"},
        {"--set level=39", "", "--set"},
        {"--set level=536870912", "", "--set"},
        {"--set expToNext=0", "", "--set"},
        {"--set expToNext=1", "", "--set"},
        {"--set expToNext=499", "", "--set"},
        {"--set expToNext=1637084929", "", "--set"},
        {"--set maxHp=0", "", "--set"},
        {"--set maxHp=71722", "", "--set"},
        {"--set hp=0", "", "--set"},
        {"--set hp=21", "", "--set hp"},
        {"--set hp=2147483647", "", "--set"},
        {"--set hp=31 --set maxHp=30", "", "--set hp"},
        {"--set bossHp=0", "", "--set"},
        {"--set bossHp=15001", "", "--set"},
        {"--set money=2147483648", "", "--set"},
        {"--input -", "1 tap SPACE\\n2 press SPACE\\n", "line 2"},
        {"--input -", "x down W\\n", "line 1"},
        {"--input -", "3 down F13\\n", "line 1"},
    };
    for (const Case& c : cases) {
        const ReplayRun run = replay(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
        // Just one line: the error comes without a usage text, a second message or output of a
        // started game.
        EXPECT_EQ(lines(run.out).size(), 1u) << c.arguments << ": " << run.out;
    }
}

TEST(ReplayTool, TakesEveryValueTheGameCanReach)
{
    // The first two rows hold the lowest and the highest accepted values together. In the third,
    // hp=31 is above the maxHp given before it but is judged against the final 40, so the check
    // must wait until all options are read. The fourth names frame 5 twice, which is allowed.
    const char* accepted[] = {
        "--set money=0 --set exp=0 --set level=1 --set expToNext=500 --set maxHp=20 --set hp=1 "
        "--set bossHp=1",
        "--set money=2147483647 --set exp=2147483647 --set level=38 --set expToNext=1637084928 "
        "--set maxHp=71721 --set hp=71721 --set bossHp=15000",
        "--set maxHp=30 --set hp=31 --set maxHp=40",  // the last maxHp counts
        "--frames 5 --png-frames 1-5,5 --png shots",
        "--from 4 --to 4",
    };
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-replay-ranges-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const char* arguments : accepted) {
        // Runs in the temporary folder because the row with --png shots writes its pictures
        // relative to where the tool runs.
        const ReplayRun run =
            replay("--resources " + test::binDir() + " --frames 5 " + arguments, "", work.string());
        EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.out;
    }
    fs::remove_all(work);
}

TEST(ReplayTool, ACommentMayFollowAnEvent)
{
    // The second line of the script is a comment as a whole. Were it read as an event, Escape in
    // frame 20 would end the run long before frame 190, and no state line would be printed.
    const ReplayRun run = replay("--state --from 190 --to 190 --frames 190 --input -",
                                 "10 tap SPACE  # confirm on the title\\n# 20 tap ESCAPE\\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.rfind("190 state {\"scene\":1,", 0), 0u) << run.out;
}

// The money values whose score passes the 32-bit range, with Space held in
// the game: the run goes on, and the state line and the panel's score digits
// show the same, largest value.
TEST(ReplayTool, AScoreBeyondTheCounterRangeStopsAtItsLimit)
{
    // The score is ten times the money. 214748364 gives 2147483640, the last product that fits;
    // 214748365 gives 2147483650, just over the limit of 2147483647. 429496730 gives 4294967300,
    // which cut to 32 bits would be 4, a small number that looks harmless. The last value is the
    // largest money allowed.
    for (const char* money : {"214748364", "214748365", "429496730", "2147483647"}) {
        const ReplayRun run = replay(std::string("--trace --state --from 191 --to 191 --frames 400 "
                                                 "--input - --set money=") +
                                         money,
                                     "10 tap SPACE\\n190 down SPACE\\n");
        // The trace can be long, so only its first 400 characters go into the failure message.
        ASSERT_EQ(run.exitCode, 0) << money << ": " << run.out.substr(0, 400);
        std::string digits;
        std::string state;
        for (const std::string& line : lines(run.out)) {
            // "191 drawImage <x> <y> <path> ...": the score's digits stand at y 864.
            std::istringstream words(line);
            std::string frame, op, x, y, path;
            // Lines with fewer words leave the remaining strings empty, so they fail the
            // conditions below and are passed over.
            words >> frame >> op >> x >> y >> path;
            const std::string glyph = "./Resources/Images/Common/Fonts/8x16/Number/";
            if (frame == "191" && op == "drawImage" && y == "864" && path.rfind(glyph, 0) == 0) {
                // The digit is the first character of the file name, as in 0.png. The digits are
                // joined in the order they are drawn, so the tool must draw the number from its
                // leading digit on.
                digits += path[glyph.size()];
            }
            if (line.rfind("191 state ", 0) == 0) {
                state = line;
            }
        }
        const std::string expected =
            std::string(money) == "214748364" ? "2147483640" : "2147483647";
        EXPECT_EQ(digits, expected) << money;
        EXPECT_NE(state.find("\"score\":" + expected + "}"), std::string::npos) << state;
    }
}

// --- asset files that cannot be used ---------------------------------------

std::uint32_t crc32(const std::string& bytes)
{
    // The CRC-32 that PNG uses, computed bit by bit without a table: it starts with all bits set,
    // shifts to the right and is inverted at the end.
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast comes first because char may be signed: a byte of 0xff would otherwise widen to
        // 0xffffffff and disturb the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
            // polynomial is mixed in only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Reads in binary mode so that the bytes stay as they are. A file that cannot be opened gives an
// empty string and no error.
std::string readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Overwrites four bytes in place, highest byte first as PNG stores its numbers: 65536 becomes 00
// 01 00 00. The four bytes from at on must already exist, as the index is not checked.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// The PNG with the size in its header changed (and the header's check sum
// made right again), the image data left as it was.
std::string withDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // After the 8-byte signature and the 4-byte chunk length, the type IHDR stands at 12, the
    // width at 16, the height at 20 and the check sum at 29. The sum covers type and data, 4 + 13
    // = 17 bytes from 12 on, so it is computed after both sizes are written.
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    putBigEndian(png, 29, crc32(png.substr(12, 17)));
    return png;
}

TEST(ReplayTool, AnAssetThatCannotBeDecodedFailsAsInTheGame)
{
    const fs::path resources = fs::path(test::binDir()) / "Resources";
    const std::string picture = "Resources/Images/Game/gameUI.png";
    const std::string sound = "Resources/Sounds/Common/button.mp3";
    const std::string png = readBytes(resources / "Images/Game/gameUI.png");
    const std::string mp3 = readBytes(resources / "Sounds/Common/button.mp3");
    // The header chunk with its check sum ends at byte 33 (29 + 4), so withDeclaredSize writes
    // inside the string. A picture that could not be read stops the test here.
    ASSERT_GT(png.size(), 33u);
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"garbage picture", picture, "this is not a picture", "テクスチャ「./"},
        {"empty picture", picture, "", "テクスチャ「./"},
        {"cut-off picture", picture, png.substr(0, png.size() / 2), "テクスチャ「./"},
        {"picture declaring 65536 x 65536", picture, withDeclaredSize(png, 65536, 65536),
         "テクスチャ「./"},
        {"picture declaring 4097 x 960", picture, withDeclaredSize(png, 4097, 960),
         "テクスチャ「./"},
        {"picture declaring 961 x 960", picture, withDeclaredSize(png, 961, 960), "テクスチャ「./"},
        {"garbage sound", sound, std::string(5000, 'x'), "サウンドデータ「./"},
        {"empty sound", sound, "", "サウンドデータ「./"},
        {"picture as sound", sound, png, "サウンドデータ「./"},
    };
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-replay-bad-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        // Drawing pictures must not change how a bad asset is reported: the exit code and the text
        // are the same with and without --png.
        for (const bool withPng : {false, true}) {
            // Starts from a fresh copy each time, since the previous round left a damaged file
            // that would fail in place of the one under test.
            fs::remove_all(work);
            fs::create_directories(work);
            fs::copy(resources, work / "Resources", fs::copy_options::recursive);
            // The stream is a temporary and closes at the end of this statement, so the bytes are
            // in the file before the tool starts.
            std::ofstream(work / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
            const std::string options = withPng ? " --png shots --png-frames 1" : "";
            const ReplayRun run = replay("--frames 1" + options, "", work.string());
            EXPECT_EQ(run.exitCode, 1) << c.name << options << ": " << run.out;
            // Compares the entire output. The Japanese part names the file relative to the working
            // folder, as the message ends in ./ and the path is appended, while the English part
            // gives the full path and the folder searched.
            EXPECT_EQ(run.out, std::string(c.message) + c.file +
                                   "」の読み込みに失敗しました。\n"
                                   "指定したパスが正しいか、必須リソースのコピーを忘れていないか"
                                   "確認してください。\n"
                                   "Could not load " +
                                   (work / c.file).string() + "; Resources/ was looked for in " +
                                   work.string() + " (working directory).\n")
                << c.name << options;
        }
    }
    fs::remove_all(work);
}

// The replay tool with its standard output and standard error apart.
struct SplitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Like replay(), but standard error goes to a file in work, which must exist beforehand, so that
// result.output holds standard output alone. The shell empties that file on each call, so no
// message of an earlier run remains in it.
SplitRun replaySplit(const std::string& arguments, const fs::path& work)
{
    const fs::path err = work / "stderr.txt";
    const test::CommandResult result =
        test::runCommand("cd " + test::binDir() + " && env -u DISPLAY timeout 120 " +
                         test::binDir() + "/varkelo-replay " + arguments + " 2>" + err.string());
    std::ifstream file(err, std::ios::binary);
    return {result.exitCode, result.output,
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
}

// A run from --input that ends well says, in one line on standard error,
// what it checked: a recording's frames, checksums matched, best score and
// version, or that nothing was verified. Standard output stays the trace,
// state and checksum lines asked for, nothing else. A recording that was
// edited to fail and then stripped of its recording lines is refused, not
// taken for a key script.
TEST(ReplayTool, SaysInOneLineWhatItVerified)
{
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-replay-verified-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string golden = std::string(VARKELO_SOURCE_DIR) + "/tests/golden/";
    std::ifstream in(golden + "native.rec", std::ios::binary);
    const std::string recorded((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    const fs::path run = work / "run.rec";
    std::ofstream(run, std::ios::binary) << recorded;
    // Edited to fail at 600, its checksums and end gone and its header's word
    // run on.
    std::string edited = recorded;
    edited.replace(edited.find("\n63 down SPACE\n"), 14, "\n62 down SPACE\n");
    std::string stripped;
    for (std::size_t at = 0; at < edited.size();) {
        // The + 1 keeps the line break with its line, so the kept lines join up again unchanged;
        // the recording has to end in a line break for this.
        const std::size_t end = edited.find('\n', at) + 1;
        const std::string line = edited.substr(at, end - at);
        if (line.rfind("# checksum ", 0) != 0 && line.rfind("# end ", 0) != 0) {
            // "# varkelo-recording" is 19 characters long, so substr(19) is the rest of the
            // header, from the space before the format number on. Only the line at position 0 is
            // treated this way.
            stripped += at == 0 ? "# varkelo-recordingX" + line.substr(19) : line;
        }
        at = end;
    }
    const fs::path damaged = work / "damaged.rec";
    std::ofstream(damaged, std::ios::binary) << stripped;
    const fs::path keys = work / "run.keys";
    std::ofstream(keys, std::ios::binary) << "5 tap SPACE\n";

    const std::string name = "varkelo-replay: " + run.string();
    // The err texts are beginnings, not always whole lines. The limits sit around the first
    // checksum at frame 600: 700 frames match one, 599 frames none, and that still exits with 0.
    // Another seed is noticed only at frame 600, with exit code 3. A run without --input says
    // nothing.
    const struct {
        std::string arguments;
        int exitCode;
        std::string err;
    } kCases[] = {
        {"--input " + run.string(), 0,
         name + ": verified: 1984 frames played, 3 checksums matched, best score 5000, recorded "
                "by version 1.1.0\n"},
        {"--frames 700 --input " + run.string(), 0,
         name + ": verified: 700 frames of 1984 played, 1 checksum matched, best score 5000, "
                "recorded by version 1.1.0\n"},
        {"--frames 599 --input " + run.string(), 0,
         name + ": nothing was verified: 599 frames of 1984 played, and the first checksum is "
                "at frame 600; best score 5000, recorded by version 1.1.0\n"},
        {"--frames 30 --input " + keys.string(), 0,
         "varkelo-replay: " + keys.string() +
             ": nothing was verified: a key script with no checksums, not a recording; 30 frames "
             "played\n"},
        {"--seed 2 --input " + run.string(), 3,
         "varkelo-replay: the recording does not match at frame 600: "},
        {"--input " + damaged.string(), 2,
         "varkelo-replay: bad recording line 1 (the header is not '# varkelo-recording FORMAT "
         "seed=... version=... start=...'): # varkelo-recordingX 1 seed=1797654285 "},
        {"--frames 20", 0, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        const SplitRun plain = replaySplit(c.arguments, work);
        EXPECT_EQ(plain.exitCode, c.exitCode);
        EXPECT_EQ(plain.err.substr(0, c.err.size()), c.err);
        // The comparison above covers only the beginning, so the line breaks are counted to make
        // sure nothing follows the one message.
        EXPECT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), c.err.empty() ? 0 : 1)
            << plain.err;
        EXPECT_EQ(plain.out, "");
        if (c.exitCode == 2) {
            continue;  // refused before the first frame
        }
        // With state lines asked for, they alone are on standard output.
        const SplitRun states = replaySplit("--state " + c.arguments, work);
        EXPECT_EQ(states.err, plain.err);
        const auto out = lines(states.out);
        ASSERT_FALSE(out.empty());
        // The numbering starts at frame 0, so the last frame is one less than the count of lines:
        // 20 frames give 21 lines, the last one starting with 20. A stray line on standard output
        // would upset this.
        EXPECT_EQ(out.back().rfind(std::to_string(out.size() - 1) + " state {", 0), 0u)
            << out.back();
    }
    fs::remove_all(work);
}

// --png-frames is held to the recording's own length when --frames is not
// given: a frame past the default 600 is drawn, a frame past the end refused.
TEST(ReplayTool, PngFramesAreWithinTheRecordingsLength)
{
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-replay-pngs-" + std::to_string(::getpid()));
    // Only removes the folder and does not create it; the tool has to do that for --png.
    fs::remove_all(work);
    const std::string recording =
        std::string(VARKELO_SOURCE_DIR) + "/tests/golden/native.rec";  // 1984 frames
    const ReplayRun late =
        replay("--input " + recording + " --png " + work.string() + " --png-frames 1900,1984");
    EXPECT_EQ(late.exitCode, 0) << late.out;
    EXPECT_TRUE(fs::exists(work / "frame-001900.png"));
    EXPECT_TRUE(fs::exists(work / "frame-001984.png"));
    // One frame past the end. Frame 50 is within range, and the message must name 1985, the one at
    // fault.
    const ReplayRun past =
        replay("--input " + recording + " --png " + work.string() + " --png-frames 50,1985");
    EXPECT_EQ(past.exitCode, 2);
    EXPECT_EQ(past.out,
              "varkelo-replay: --png-frames names frame 1985 beyond the recording's "
              "last frame 1984\n");
    // A --frames on the command line replaces the recording's length as the limit: frame 50 exists
    // in the recording but not in a run of 40 frames.
    const ReplayRun given =
        replay("--frames 40 --input " + recording + " --png " + work.string() + " --png-frames 50");
    EXPECT_EQ(given.exitCode, 2);
    EXPECT_EQ(given.out, "varkelo-replay: --png-frames names frame 50 beyond --frames 40\n");
    fs::remove_all(work);
}

// What the tool echoes of its command line shows no control bytes.
TEST(ReplayTool, EchoedValuesShowTheirControlBytesEscaped)
{
    // The shell replaces this with a real ESC byte inside the argument; its double quotes keep the
    // result in one piece with the text around it.
    const std::string esc = "\"$(printf '\\033')\"";  // ESC, through the shell
    const struct {
        std::string arguments;
        const char* said;
    } kCases[] = {
        {"--seed 1" + esc + "[2J", "varkelo-replay: bad value for --seed: 1\\x1b[2J\n"},
        {"--" + esc + "[2J", "varkelo-replay: unknown option: --\\x1b[2J\n"},
        {"--resources /no/such" + esc + "[31m",
         "varkelo-replay: cannot change into --resources /no/such\\x1b[31m\n"},
        {"--set money=" + esc, "varkelo-replay: bad value for --set: money=\\x1b\n"},
    };
    for (const auto& c : kCases) {
        const ReplayRun run = replay(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        // The byte must come back as the four characters \x1b. The first row also shows that a
        // value is not accepted for its leading digit: 1 followed by ESC is refused as a seed.
        EXPECT_EQ(run.out, c.said) << c.arguments;
    }
}

}  // namespace
}  // namespace varkelo
