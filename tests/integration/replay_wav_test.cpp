#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WavWriter.h"
#include "platform/audio/Mp3Stream.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;
using replay::WavWriter;

struct Wav {
    bool valid = false;
    std::vector<std::int16_t> samples;  // interleaved stereo
};

std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Reads a WAV file that must be 16-bit stereo 44.1 kHz PCM with nothing but
// its format and its samples.
Wav readWav(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    Wav wav;
    if (bytes.size() < 44) {
        return wav;
    }
    const std::string text(bytes.begin(), bytes.begin() + 44);
    const std::uint32_t dataBytes = u32(bytes, 40);
    wav.valid = text.substr(0, 4) == "RIFF" && u32(bytes, 4) == bytes.size() - 8 &&
                text.substr(8, 8) == "WAVEfmt " && u32(bytes, 16) == 16 && u16(bytes, 20) == 1 &&
                u16(bytes, 22) == 2 && u32(bytes, 24) == 44100 && u32(bytes, 28) == 44100 * 4 &&
                u16(bytes, 32) == 4 && u16(bytes, 34) == 16 && text.substr(36, 4) == "data" &&
                dataBytes == bytes.size() - 44;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(u16(bytes, at)));
    }
    return wav;
}

fs::path workFolder(const std::string& name)
{
    const fs::path work =
        fs::temp_directory_path() / ("varkelo-wav-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    return work;
}

// The replay tool's options for one of the golden runs.
std::string goldenOptions(const std::string& name)
{
    const std::string folder = std::string(VARKELO_SOURCE_DIR) + "/tests/golden/";
    std::ifstream list(folder + "replays.txt");
    std::string line;
    while (std::getline(list, line)) {
        if (line.rfind(name + " ", 0) == 0) {
            return line.substr(name.size() + 1) + " --input " + folder + name + ".keys";
        }
    }
    ADD_FAILURE() << "no golden run " << name;
    return "";
}

// Feeds the sound lines of a trace into a writer of our own, frame by frame
// as the tool does; the sounds are those in the build folder.
void remix(const std::string& trace, WavWriter& writer)
{
    std::istringstream lines(trace);
    std::string line;
    std::map<std::string, int> sounds;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string op;
        LoggedCall call;
        words >> call.frame >> op;
        int loop = 0;
        if (op == "loadSound") {
            call.op = LoggedCall::Op::LoadSound;
            words >> call.path >> call.handle;
            sounds[call.path] = call.handle;
            call.path = test::binDir() + "/" + call.path;
        } else if (op == "playSound") {
            call.op = LoggedCall::Op::PlaySound;
            words >> call.path >> loop >> call.volume >> call.voice;
            call.loop = loop != 0;
            call.handle = sounds[call.path];
        } else if (op == "stopVoice") {
            call.op = LoggedCall::Op::StopVoice;
            words >> call.voice;
        } else if (op == "pauseVoice") {
            call.op = LoggedCall::Op::PauseVoice;
            words >> call.voice;
        } else if (op == "resumeVoice") {
            call.op = LoggedCall::Op::ResumeVoice;
            words >> call.voice;
        } else if (op == "setVoiceVolume") {
            call.op = LoggedCall::Op::SetVoiceVolume;
            words >> call.voice >> call.volume;
        } else {
            continue;
        }
        writer.mixThrough(call.frame - 1);
        writer.soundCall(call);
    }
}

// The tool run from `work`, with the game's files from the build folder.
test::CommandResult replayIn(const fs::path& work, const std::string& arguments,
                             const std::string& input = "")
{
    return test::runCommand("cd " + work.string() + " && printf '" + input +
                            "' | env -u DISPLAY timeout 120 " + test::binDir() +
                            "/varkelo-replay --resources " + test::binDir() + " --input - " +
                            arguments + " 2>&1");
}

// The music's decoder, rewound part way (as a voice that played it and
// stopped leaves it for the next), starts over at the music's first sample.
TEST(ReplayWav, ARewoundMusicDecoderStartsOverAtItsFirstSample)
{
    const std::string path = test::binDir() + "/Resources/Musics/titleBGM.mp3";
    const std::unique_ptr<PcmSound> music = openStreamedMp3(path.c_str(), kStreamSoundsLongerThan);
    ASSERT_NE(music, nullptr);
    ASSERT_FALSE(music->streams.empty());
    SoundStream& stream = *music->streams[0];
    const std::size_t width = static_cast<std::size_t>(music->channels);
    std::vector<std::int16_t> first(20000 * width);
    ASSERT_EQ(stream.read(first.data(), 20000), 20000u);
    std::vector<std::int16_t> later(30000 * width);
    ASSERT_EQ(stream.read(later.data(), 30000), 30000u);
    stream.rewind();
    std::vector<std::int16_t> again(20000 * width);
    ASSERT_EQ(stream.read(again.data(), 20000), 20000u);
    EXPECT_EQ(again, first);
}

// A sound is streamed only when it lasts longer than the length given: one
// exactly that long is decoded whole.
TEST(ReplayWav, OnlyASoundLongerThanTheLengthGivenIsStreamed)
{
    const std::string path = test::binDir() + "/Resources/Musics/titleBGM.mp3";
    const std::unique_ptr<PcmSound> music = openStreamedMp3(path.c_str(), 1.0);
    ASSERT_NE(music, nullptr);
    const double seconds = static_cast<double>(music->streamedFrames) / kMixRate;
    EXPECT_EQ(openStreamedMp3(path.c_str(), seconds), nullptr);
    const std::unique_ptr<PcmSound> longer =
        openStreamedMp3(path.c_str(), seconds - 1.0 / kMixRate);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->streamedFrames, music->streamedFrames);
}

// The whole sound of two golden runs, pinned: any change to what the game
// plays, or to how it is mixed, shows here. When a change is meant, listen to
// the new --wav and pin its digest.
TEST(ReplayWav, TheSoundOfTwoGoldenRunsIsPinned)
{
    const struct {
        const char* name;
        const char* options;
        const char* sha256;
    } kRuns[] = {
        {"boss",
         "--seed 7 --frames 4000 --start-wave 16 --set money=100000 --set level=8 --set maxHp=90 "
         "--set hp=90 --set bossHp=400",
         "2ca2ae221e70d41342a028938b9281350fefd1414c95993bafa2882853bca7d3"},
        {"dies", "--seed 3 --frames 6000",
         "58109932bdcd8a33bb08b31227735bf34db5b3fceb3eb9f8ca0550e81b6487d8"},
    };
    const fs::path work = workFolder("pinned");
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.name);
        const fs::path wav = work / (std::string(run.name) + ".wav");
        const auto made = test::runCommand(
            "cd " + test::binDir() + " && env -u DISPLAY timeout 120 ./varkelo-replay " +
            run.options + " --input " + VARKELO_SOURCE_DIR + "/tests/golden/" + run.name +
            ".keys --wav " + wav.string() + " 2>/dev/null && sha256sum " + wav.string());
        EXPECT_EQ(made.exitCode, 0);
        EXPECT_EQ(made.output.substr(0, 64), run.sha256) << made.output;
    }
}

TEST(ReplayWav, TheFileHoldsOneSixtiethOfASecondForEveryFrameOfTheRun)
{
    struct Case {
        const char* arguments;
        const char* input;
        int frames;
    };
    const Case cases[] = {
        {"--frames 0", "", 0},
        {"--frames 12", "", 12},
        {"--frames 100", "5 tap ESCAPE\\n", 5},
    };
    const fs::path work = workFolder("frames");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove(work / "run.wav");
        // Named from where the tool was started, not from --resources.
        const test::CommandResult run =
            replayIn(work, std::string(c.arguments) + " --wav run.wav", c.input);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Only the tool's line for its key script.
        EXPECT_EQ(run.output,
                  "varkelo-replay: standard input: nothing was verified: a key script with no "
                  "checksums, not a recording; " +
                      std::to_string(c.frames) + " frames played\n");
        const Wav wav = readWav(work / "run.wav");
        EXPECT_TRUE(wav.valid);
        EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(c.frames) * 2 * 735);
        // The title music plays from the first frame on.
        EXPECT_EQ(std::any_of(wav.samples.begin(), wav.samples.end(),
                              [](std::int16_t sample) { return sample != 0; }),
                  c.frames > 0);
    }

    const test::CommandResult nowhere = replayIn(work, "--frames 2 --wav no/such/folder/run.wav");
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.output.find("no/such/folder/run.wav"), std::string::npos) << nowhere.output;
    // More frames than a WAV file's sizes can count.
    const test::CommandResult tooLong = replayIn(work, "--frames 2000000 --wav run.wav");
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_NE(tooLong.output.find("--wav"), std::string::npos) << tooLong.output;
    fs::remove_all(work);
}

// Two of the game's musics (which pass their bus as recorded), the second
// started a frame after the first, at half volume so that their sum stays
// under the limiter's ceiling. Every sample of the file is worked out here
// from the decoded sounds: their sum on each side, turned down by 3 dB, 64
// frames late.
TEST(ReplayWav, OverlappingSoundsAddUpOnBothSides)
{
    constexpr int kLate = 64;           // the limiter's look-ahead
    constexpr int kFrameSamples = 735;  // a sixtieth of a second
    constexpr int kFrames = 40;
    const std::string folder = test::binDir() + "/Resources/Musics/";
    const std::string paths[] = {folder + "clear.mp3", folder + "gameoverBGM.mp3"};

    const fs::path work = workFolder("overlap");
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open((work / "mix.wav").string(), error)) << error;
    std::vector<std::unique_ptr<PcmSound>> decoded;
    for (int i = 0; i < 2; ++i) {
        LoggedCall load;
        load.op = LoggedCall::Op::LoadSound;
        load.frame = 1;
        load.path = paths[i];
        load.handle = i + 1;
        writer.soundCall(load);
        decoded.push_back(decodeMp3(paths[i].c_str()));
        ASSERT_NE(decoded.back(), nullptr) << paths[i];
    }
    for (int i = 0; i < 2; ++i) {
        writer.mixThrough(i);
        LoggedCall play;
        play.op = LoggedCall::Op::PlaySound;
        play.frame = i + 1;
        play.handle = i + 1;
        play.voice = i + 1;
        play.volume = 0.5f;
        writer.soundCall(play);
    }
    writer.mixThrough(kFrames);
    ASSERT_TRUE(writer.finish(error)) << error;
    const Wav wav = readWav(work / "mix.wav");
    fs::remove_all(work);
    ASSERT_TRUE(wav.valid);
    ASSERT_EQ(wav.samples.size(), 2u * kFrameSamples * kFrames);

    // A side of a decoded sound at a frame, 0 before it starts or after it ends.
    const auto sample = [](const PcmSound& sound, int frame, int side) {
        if (frame < 0 || static_cast<std::size_t>(frame) >= sound.frames()) {
            return 0.0f;
        }
        const auto at =
            static_cast<std::size_t>(frame * sound.channels + (sound.channels == 2 ? side : 0));
        return static_cast<float>(sound.samples[at]);
    };
    int bothPlaying = 0;
    for (int frame = 0; frame < kFrameSamples * kFrames; ++frame) {
        const int first = frame - kLate;
        const int second = first - kFrameSamples;
        for (int side = 0; side < 2; ++side) {
            const float sum =
                0.5f * sample(*decoded[0], first, side) + 0.5f * sample(*decoded[1], second, side);
            const long expected = std::lrint(sum * 0.70710678f);
            const int got = wav.samples[2 * static_cast<std::size_t>(frame) + side];
            ASSERT_LE(std::abs(got - expected), 1)
                << (side == 0 ? "left" : "right") << " side of frame " << frame;
        }
        if (second >= 0 && static_cast<std::size_t>(second) < decoded[1]->frames() &&
            static_cast<std::size_t>(first) < decoded[0]->frames()) {
            ++bothPlaying;
        }
    }
    // The two really overlap, for a good part of the first one.
    EXPECT_GT(bothPlaying, 2000);
}

// Long seeded runs through the loudest moments of the game: the first waves'
// fanfares over the music, and the boss fight. The limiter may take a peak
// off now and then, but never hold the whole mix down for long.
TEST(ReplayWav, LongRunsNeverReachFullScaleAndTheLimiterNeverDucksForLong)
{
    // The limiter's gain in any frame, and averaged over any second.
    constexpr float kFrameFloor = 0.6f;
    constexpr float kSecondFloor = 0.9f;

    for (const std::string name : {"waves", "boss"}) {
        SCOPED_TRACE(name);
        const fs::path work = workFolder(name);
        const std::string command =
            "cd " + test::binDir() + " && timeout 300 ./varkelo-replay --trace --wav " +
            (work / "run.wav").string() + " " + goldenOptions(name) +
            " | grep -E '^[0-9]+ (loadSound|playSound|stopVoice|pauseVoice|resumeVoice|"
            "setVoiceVolume) '";
        const test::CommandResult run = test::runCommand(command);
        ASSERT_FALSE(run.output.empty());
        const Wav wav = readWav(work / "run.wav");
        ASSERT_TRUE(wav.valid);
        const int frames = static_cast<int>(wav.samples.size() / (2 * WavWriter::kSamplesPerFrame));
        ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(frames) * 2 * 735);

        // The same calls at the same frames, mixed here, give every sample
        // (within a step: the trace prints volumes to six digits).
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open((work / "remix.wav").string(), error)) << error;
        remix(run.output, writer);
        writer.mixThrough(frames);
        ASSERT_TRUE(writer.finish(error)) << error;
        const std::vector<std::int16_t> remixed = readWav(work / "remix.wav").samples;
        ASSERT_EQ(remixed.size(), wav.samples.size());
        int largestDifference = 0;
        for (std::size_t i = 0; i < remixed.size(); ++i) {
            largestDifference = std::max(largestDifference, std::abs(remixed[i] - wav.samples[i]));
        }
        EXPECT_LE(largestDifference, 1);
        fs::remove_all(work);

        int peak = 0;
        for (const std::int16_t sample : wav.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        EXPECT_LT(peak, 32767);
        EXPECT_EQ(writer.peak(), peak);
        // Loud enough that the run's sound is really in there.
        EXPECT_GT(peak, 32768 / 4);

        const std::vector<float>& gains = writer.lowestGains();
        ASSERT_EQ(gains.size(), static_cast<std::size_t>(frames));
        EXPECT_GE(*std::min_element(gains.begin(), gains.end()), kFrameFloor);
        float lowestSecond = 1.0f;
        for (std::size_t first = 0; first + 60 <= gains.size(); ++first) {
            float sum = 0.0f;
            for (std::size_t i = first; i < first + 60; ++i) {
                sum += gains[i];
            }
            lowestSecond = std::min(lowestSecond, sum / 60.0f);
        }
        EXPECT_GE(lowestSecond, kSecondFloor);
    }
}

}  // namespace
}  // namespace varkelo
