// The balance of the music and the effects in play, measured as a listener
// hears it: the replay tool writes both apart (--wav-stems), and their
// loudness is weighed as broadcast meters weigh it (varkelo-loudness).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Loudness.h"
#include "TestSupport.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

struct Fight {
    const char* name;
    std::string options;  // of the replay tool
};

const std::string kStrong = " --set money=100000 --set level=8 --set maxHp=900 --set hp=900";

std::string goldenRun(const std::string& name)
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

std::string busyFight(const std::string& options)
{
    return options + kStrong + " --input " + VARKELO_SOURCE_DIR +
           "/tests/integration/busy_fight.keys";
}

struct Measured {
    double music = 0.0;        // LUFS
    double effects = 0.0;      // LUFS
    double correlation = 0.0;  // of the mix's sides
    std::vector<std::int16_t> mix, musicStem, effectsStem;
};

Measured measure(const Fight& run)
{
    const fs::path work = fs::temp_directory_path() / ("varkelo-balance-" + std::string(run.name) +
                                                       "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const test::CommandResult result = test::runCommand(
        "cd " + test::binDir() + " && timeout 120 ./varkelo-replay " + run.options + " --wav " +
        (work / "mix.wav").string() + " --wav-stems " + (work / "run").string() + " 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Measured m;
    std::string error;
    EXPECT_TRUE(replay::readStereoWav((work / "mix.wav").string(), m.mix, error)) << error;
    EXPECT_TRUE(replay::readStereoWav((work / "run-music.wav").string(), m.musicStem, error))
        << error;
    EXPECT_TRUE(replay::readStereoWav((work / "run-effects.wav").string(), m.effectsStem, error))
        << error;
    fs::remove_all(work);
    m.music = replay::integratedLoudness(m.musicStem.data(), m.musicStem.size() / 2);
    m.effects = replay::integratedLoudness(m.effectsStem.data(), m.effectsStem.size() / 2);
    m.correlation = replay::sideCorrelation(m.mix.data(), m.mix.size() / 2);
    return m;
}

// The fights where effects pile up: waves 10 and 12 on, and the boss, with
// fire held. Their effects stand at most 3 dB over the music (but are still
// heard, hits you feel), and the mix is not mono: the effects have width of
// their own.
TEST(MixBalance, InBusyFightsTheEffectsStayWithinThreeDbOfTheMusicAndSpreadAcrossTheSides)
{
    const Fight runs[] = {
        {"wave10", busyFight("--seed 11 --frames 2700 --start-wave 10")},
        {"boss", busyFight("--seed 11 --frames 3600 --start-wave 16")},
        {"late", goldenRun("late")},
        {"bossGolden", goldenRun("boss")},
    };
    for (const Fight& run : runs) {
        SCOPED_TRACE(run.name);
        const Measured m = measure(run);
        EXPECT_GT(m.music, -30.0);
        EXPECT_LE(m.effects - m.music, 3.0) << "effects " << m.effects << ", music " << m.music;
        EXPECT_GE(m.effects - m.music, -6.0) << "effects " << m.effects << ", music " << m.music;
        EXPECT_LT(m.correlation, 0.93);
    }
}

// The first minutes, a few waves with fanfares, were balanced and stay so.
TEST(MixBalance, TheFirstWavesKeepTheirBalance)
{
    const Measured m = measure({"waves", goldenRun("waves")});
    EXPECT_GT(m.music, -24.0);
    EXPECT_NEAR(m.effects - m.music, 0.0, 1.5) << "effects " << m.effects << ", music " << m.music;
}

// The two stems are what the master stage sums: where its limiter rests,
// every sample of the mix is their sum, 64 frames (its look-ahead) later.
TEST(MixBalance, TheStemsAddUpToTheMix)
{
    const Measured m =
        measure({"stems", "--seed 3 --frames 1200 --input " + std::string(VARKELO_SOURCE_DIR) +
                              "/tests/golden/dies.keys"});
    ASSERT_EQ(m.mix.size(), m.musicStem.size());
    ASSERT_EQ(m.mix.size(), m.effectsStem.size());
    constexpr std::size_t kLate = 2 * 64;
    int largest = 0;
    int heard = 0;
    for (std::size_t i = kLate; i < m.mix.size(); ++i) {
        const int sum = m.musicStem[i - kLate] + m.effectsStem[i - kLate];
        if (std::abs(sum) < 20000) {  // well under the limiter's ceiling
            largest = std::max(largest, std::abs(m.mix[i] - sum));
        }
        heard += m.musicStem[i - kLate] != 0 && m.effectsStem[i - kLate] != 0 ? 1 : 0;
    }
    EXPECT_LE(largest, 2);
    // Both stems are really in there, at the same time.
    EXPECT_GT(heard, 44100);
}

}  // namespace
}  // namespace varkelo
