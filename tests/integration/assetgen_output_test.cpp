// The generated Resources/ folder: every file the game loads, at the sizes and
// lengths the game relies on, and the same bytes on every run.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/AssetManifest.h"

namespace {

namespace fs = std::filesystem;

struct ExpectedPicture {
    std::string path;  // below Resources/Images/
    int width;
    int height;
};

struct ExpectedSound {
    std::string path;  // below Resources/
    double minSeconds;
    double maxSeconds;
    bool loops;
    double maxPeak;  // of full scale
};

// Every picture of the game's manifest, at the size the game draws it.
std::vector<ExpectedPicture> expectedPictures()
{
    std::vector<ExpectedPicture> list;
    for (const varkelo::PictureFiles& files : varkelo::kPictureFiles) {
        for (int i = 0; i < files.count; ++i) {
            list.push_back({varkelo::picturePath(files, i), files.width, files.height});
        }
    }
    return list;
}

std::vector<ExpectedSound> expectedSounds()
{
    const auto path = [](const char* role) { return std::string(varkelo::soundFile(role).path); };
    return {
        {path("buttonSound"), 0.2, 0.5, false, 0.5},
        {path("hitSound"), 0.1, 0.3, false, 1.0},
        {path("killSound"), 0.3, 0.8, false, 1.0},
        {path("playerShotSound"), 0.01, 0.08, false, 1.0},
        {path("bulletChangeSound"), 0.1, 0.2, false, 1.0},
        {path("levelUpSound"), 0.5, 1.2, false, 1.0},
        {path("hpLowSound"), 0.5, 1.0, false, 1.0},
        {path("waveChangeSound"), 0.8, 1.5, false, 0.5},
        {path("enemyShotSound"), 0.01, 0.12, false, 1.0},
        {path("teleportSound"), 0.2, 0.4, false, 1.0},
        {path("slotRotateSound"), 0.3, 1.0, true, 1.0},
        {path("slotStopSound"), 0.1, 0.2, false, 1.0},
        {path("slotWinSound"), 0.8, 2.0, false, 1.0},
        // The screens a player sits on play a minute or more before they
        // come round.
        {path("titleMusic"), 60.0, 90.0, true, 1.0},
        {path("gameMusic"), 60.0, 181.0, true, 1.0},
        {path("clearMusic"), 60.0, 90.0, true, 1.0},
        {path("gameOverMusic"), 60.0, 90.0, true, 1.0},
    };
}

std::vector<unsigned char> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// Every regular file below root, by its path relative to root, with its bytes.
std::map<std::string, std::vector<unsigned char>> readTree(const fs::path& root)
{
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
            files[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
        }
    }
    return files;
}

std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Decodes an MP3 file with the game's audio library into mono 44.1 kHz samples.
std::vector<float> decode(const fs::path& path)
{
    std::vector<float> samples;
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (chunk == nullptr) {
        ADD_FAILURE() << path << ": " << Mix_GetError();
        return samples;
    }
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    for (std::uint32_t i = 0; i < chunk->alen / 2; ++i) {
        samples.push_back(static_cast<float>(pcm[i]) / 32768.0f);
    }
    Mix_FreeChunk(chunk);
    return samples;
}

float largestStep(const std::vector<float>& s, std::size_t from, std::size_t count)
{
    float step = 0.0f;
    for (std::size_t i = from; i + 1 < from + count; ++i) {
        step = std::max(step, std::fabs(s[i + 1] - s[i]));
    }
    return step;
}

// The Resources/ folder the build wrote beside the game.
fs::path builtResources()
{
    return fs::path(VARKELO_BIN_DIR) / "Resources";
}

// Runs the generator into a fresh temporary folder and removes it afterwards.
class GeneratorRun {
public:
    GeneratorRun()
    {
        std::string pattern = (fs::temp_directory_path() / "varkelo-assetgen-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        folder_ = pattern;
        const std::string command =
            std::string(VARKELO_BIN_DIR) + "/varkelo-assetgen " + folder_.string() + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    ~GeneratorRun()
    {
        if (!folder_.empty()) {
            fs::remove_all(folder_);
        }
    }
    GeneratorRun(const GeneratorRun&) = delete;
    GeneratorRun& operator=(const GeneratorRun&) = delete;

    fs::path resources() const { return folder_ / "Resources"; }

private:
    fs::path folder_;
};

TEST(GeneratedResources, TwoRunsGiveTheSameBytesAsTheBuild)
{
    const GeneratorRun firstRun;
    const GeneratorRun secondRun;
    const auto first = readTree(firstRun.resources());
    const auto second = readTree(secondRun.resources());
    ASSERT_EQ(first.size(), 115u);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, bytes] : first) {
        const auto other = second.find(path);
        ASSERT_NE(other, second.end()) << path;
        EXPECT_TRUE(bytes == other->second) << path << " differs between two runs";
    }
    // The build's own copy beside the game came from the same generator.
    EXPECT_TRUE(readTree(builtResources()) == first)
        << "build/bin/Resources is not what the generator writes";
}

TEST(GeneratedResources, EveryPictureIsAnRgbaPngOfItsSize)
{
    const auto pictures = expectedPictures();
    ASSERT_EQ(pictures.size(), 98u);
    for (const ExpectedPicture& p : pictures) {
        const auto bytes = readFile(builtResources() / "Images" / p.path);
        ASSERT_GE(bytes.size(), 33u) << p.path << " is missing";
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin())) << p.path;
        EXPECT_EQ(bigEndian32(bytes, 16), static_cast<std::uint32_t>(p.width)) << p.path;
        EXPECT_EQ(bigEndian32(bytes, 20), static_cast<std::uint32_t>(p.height)) << p.path;
        EXPECT_EQ(bytes[24], 8) << p.path << " bit depth";
        EXPECT_EQ(bytes[25], 6) << p.path << " is not RGBA";
    }
}

class GeneratedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }

    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(GeneratedSounds, LengthsAndPeaksAsTheGameExpects)
{
    for (const ExpectedSound& s : expectedSounds()) {
        const auto samples = decode(builtResources() / s.path);
        const double seconds = static_cast<double>(samples.size()) / 44100.0;
        EXPECT_GE(seconds, s.minSeconds) << s.path;
        EXPECT_LE(seconds, s.maxSeconds) << s.path;
        float peak = 0.0f;
        for (float v : samples) {
            peak = std::max(peak, std::fabs(v));
        }
        // Normalised: loud enough to be heard next to the others, and never clipping.
        EXPECT_GT(peak, 0.25f) << s.path;
        EXPECT_LE(peak, s.maxPeak) << s.path;
    }
}

TEST_F(GeneratedSounds, LoopsRunFromTheirEndIntoTheirStart)
{
    for (const ExpectedSound& s : expectedSounds()) {
        if (!s.loops) {
            continue;
        }
        const auto samples = decode(builtResources() / s.path);
        ASSERT_GT(samples.size(), 8192u) << s.path;
        // The seam as the looping voice plays it: the last samples, then the first.
        const std::size_t window = 2048;
        std::vector<float> seam(samples.end() - window, samples.end());
        seam.insert(seam.end(), samples.begin(), samples.begin() + window);
        const float across = std::fabs(samples.front() - samples.back());
        const float around =
            std::max(largestStep(seam, 0, window), largestStep(seam, window, window));
        EXPECT_LE(across, 1.5f * around + 0.01f) << s.path << ": a click at the loop point";
        // No silent gap and no jump in level across the seam: the change of level
        // there is no bigger than the biggest change from one moment to the next
        // anywhere inside the piece (a downbeat may follow the seam, as it
        // follows every bar line inside).
        const std::size_t span = 1024;
        std::vector<double> energy(samples.size() + 1, 0.0);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            energy[i + 1] = energy[i] + static_cast<double>(samples[i]) * samples[i];
        }
        auto level = [&](std::size_t from) {
            return std::sqrt((energy[from + span] - energy[from]) / span) + 1e-4;
        };
        double biggestInside = 1.0;
        for (std::size_t at = span; at + span <= samples.size(); at += 256) {
            const double a = level(at - span);
            const double b = level(at);
            biggestInside = std::max(biggestInside, std::max(a, b) / std::min(a, b));
        }
        const double before = level(samples.size() - span);
        const double after = level(0);
        const double overall = std::sqrt(energy.back() / static_cast<double>(samples.size()));
        EXPECT_GT(before, 0.05 * overall) << s.path << ": silence before the loop point";
        EXPECT_GT(after, 0.05 * overall) << s.path << ": silence after the loop point";
        EXPECT_LE(std::max(before, after) / std::min(before, after), 1.1 * biggestInside)
            << s.path << ": the level jumps at the loop point";
    }
}

TEST_F(GeneratedSounds, OneShotsStartAndEndQuietly)
{
    for (const ExpectedSound& s : expectedSounds()) {
        if (s.loops) {
            continue;
        }
        const auto samples = decode(builtResources() / s.path);
        ASSERT_GT(samples.size(), 64u) << s.path;
        EXPECT_LT(std::fabs(samples.back()), 0.02f) << s.path << " ends with a click";
        // The encoder smears a fast attack a little ahead of itself; a click is much larger.
        EXPECT_LT(std::fabs(samples.front()), 0.1f) << s.path << " starts with a click";
    }
}

// RMS of the whole sound, or of its loudest stretch of window samples (a
// shorter sound counts as padded with silence), in dB of full scale.
double levelDb(const std::vector<float>& s, std::size_t window = 0)
{
    if (window == 0) {
        window = s.size();
    }
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) {
            sum -= static_cast<double>(s[i - window]) * s[i - window];
        }
        loudest = std::max(loudest, sum);
    }
    return 10.0 * std::log10(std::max(loudest / static_cast<double>(window), 1e-12));
}

// The volume the game plays each one-shot effect at, the loudest seen in the
// kept golden replays' traces ("playSound PATH LOOP VOLUME ...").
std::map<std::string, double> playVolumes()
{
    const varkelo::test::CommandResult traces =
        varkelo::test::runCommand("gzip -dc " + std::string(VARKELO_SOURCE_DIR) +
                                  "/tests/golden/*.out.gz | grep '^[0-9]* playSound '");
    std::map<std::string, double> volumes;
    std::istringstream lines(traces.output);
    std::string frame, op, path;
    int loop = 0;
    double volume = 0.0;
    std::string rest;
    while (lines >> frame >> op >> path >> loop >> volume && std::getline(lines, rest)) {
        const std::string prefix = "./Resources/";
        if (path.rfind(prefix, 0) == 0) {
            path = path.substr(prefix.size());
        }
        volumes[path] = std::max(volumes[path], volume);
    }
    return volumes;
}

TEST_F(GeneratedSounds, EffectsSitInABandAroundTheMusicAtTheVolumeTheGamePlaysThem)
{
    // The musics are levelled alike, so the band holds in every scene.
    const double music = levelDb(decode(builtResources() / varkelo::soundFile("gameMusic").path));
    for (const ExpectedSound& s : expectedSounds()) {
        if (s.path.rfind("Musics/", 0) == 0) {
            EXPECT_NEAR(levelDb(decode(builtResources() / s.path)), music, 2.0) << s.path;
        }
    }
    // An effect's loudness is the RMS of its loudest 100 ms: from the shots
    // (many a second) well under the music up to the alarm, the explosions and
    // the fanfares a few dB over it, and none so loud that it buries the music.
    const std::map<std::string, double> volumes = playVolumes();
    ASSERT_FALSE(volumes.empty()) << "no playSound lines in the golden replays";
    double loudest = -100.0;
    for (const ExpectedSound& s : expectedSounds()) {
        if (s.path.rfind("Sounds/", 0) != 0) {
            continue;
        }
        const auto found = volumes.find(s.path);
        ASSERT_NE(found, volumes.end()) << s.path << " is never played in the golden replays";
        const double level =
            levelDb(decode(builtResources() / s.path), 4410) + 20.0 * std::log10(found->second);
        EXPECT_GE(level, music - 10.0) << s.path << " at volume " << found->second;
        EXPECT_LE(level, music + 6.0) << s.path << " at volume " << found->second;
        loudest = std::max(loudest, level);
    }
    EXPECT_GT(loudest, music) << "no effect stands over the music";
}

}  // namespace
