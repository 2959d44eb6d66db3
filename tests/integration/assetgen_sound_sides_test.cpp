// The generated sounds side by side, decoded as the game streams them: no
// offset from zero on either side, music that is really stereo, and a game
// track long enough to play through without repeating, that builds as it goes
// and runs from its end back into its start on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mp3Stream.h"

namespace {

namespace fs = std::filesystem;

struct Sides {
    int channels = 0;
    std::vector<float> left;
    std::vector<float> right;  // the same as left for a mono file
};

fs::path resources()
{
    return fs::path(VARKELO_BIN_DIR) / "Resources";
}

// Decodes a file with the game's own streaming decoder, whole.
Sides decode(const std::string& relative)
{
    Sides sides;
    const std::string path = (resources() / relative).string();
    const std::unique_ptr<varkelo::PcmSound> sound = varkelo::openStreamedMp3(path.c_str(), 0.0);
    if (sound == nullptr || !sound->makeStream) {
        ADD_FAILURE() << relative << " does not decode";
        return sides;
    }
    const std::unique_ptr<varkelo::SoundStream> stream = sound->makeStream();
    if (stream == nullptr) {
        ADD_FAILURE() << relative << " gives no stream";
        return sides;
    }
    sides.channels = sound->channels;
    const auto channels = static_cast<std::size_t>(sound->channels);
    std::vector<std::int16_t> block(4096 * channels);
    for (;;) {
        const std::size_t frames = stream->read(block.data(), 4096);
        for (std::size_t i = 0; i < frames; ++i) {
            sides.left.push_back(static_cast<float>(block[channels * i]) / 32768.0f);
            sides.right.push_back(static_cast<float>(block[channels * i + channels - 1]) /
                                  32768.0f);
        }
        if (frames < 4096) {
            break;
        }
    }
    return sides;
}

const char* const kMusic[] = {"Musics/titleBGM.mp3", "Musics/gameBGM.mp3", "Musics/clear.mp3",
                              "Musics/gameoverBGM.mp3"};

const char* const kEffects[] = {
    "Sounds/Common/button.mp3",
    "Sounds/Game/hit.mp3",
    "Sounds/Game/kill.mp3",
    "Sounds/Game/playerBulletShot.mp3",
    "Sounds/Game/bulletChange.mp3",
    "Sounds/Game/levelUp.mp3",
    "Sounds/Game/hpLow.mp3",
    "Sounds/Game/waveChange.mp3",
    "Sounds/Game/enemyBulletShot.mp3",
    "Sounds/Game/teleport.mp3",
    "Sounds/Game/slotRotate.mp3",
    "Sounds/Game/slotStop.mp3",
    "Sounds/Game/slotWin.mp3",
};

double mean(const std::vector<float>& s)
{
    double sum = 0.0;
    for (float v : s) {
        sum += v;
    }
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)));
}

double db(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

TEST(GeneratedSoundSides, EverySoundSitsOnZero)
{
    // An offset from zero wastes headroom and thumps when a sound starts or
    // stops; the mix of many sounds adds their offsets up.
    std::vector<std::string> all(std::begin(kEffects), std::end(kEffects));
    all.insert(all.end(), std::begin(kMusic), std::end(kMusic));
    for (const std::string& name : all) {
        const Sides s = decode(name);
        ASSERT_FALSE(s.left.empty()) << name;
        EXPECT_NEAR(mean(s.left), 0.0, 0.002) << name << " (left)";
        EXPECT_NEAR(mean(s.right), 0.0, 0.002) << name << " (right)";
    }
}

TEST(GeneratedSoundSides, MusicIsStereoAcrossTheField)
{
    for (const char* name : kMusic) {
        const Sides s = decode(name);
        ASSERT_EQ(s.channels, 2) << name;
        ASSERT_EQ(s.left.size(), s.right.size()) << name;
        // What differs between the sides is a good part of the music, not a
        // rounding error; and neither side carries it all.
        std::vector<float> side(s.left.size());
        std::vector<float> middle(s.left.size());
        for (std::size_t i = 0; i < side.size(); ++i) {
            side[i] = 0.5f * (s.left[i] - s.right[i]);
            middle[i] = 0.5f * (s.left[i] + s.right[i]);
        }
        const double sideLevel = rms(side, 0, side.size());
        const double middleLevel = rms(middle, 0, middle.size());
        EXPECT_GT(sideLevel, 0.1 * middleLevel) << name << ": the sides hardly differ";
        EXPECT_LT(sideLevel, 0.7 * middleLevel) << name << ": hardly anything in the middle";
        const double balance =
            db(rms(s.left, 0, s.left.size())) - db(rms(s.right, 0, s.right.size()));
        EXPECT_LT(std::fabs(balance), 0.3) << name << " leans to one side";
    }
}

// The share of a stretch's power between two frequencies, by a Fourier
// sum over blocks of 4096 samples (every tenth block, enough to judge),
// each shaped by a raised cosine so the strong low notes do not leak up.
double bandShare(const std::vector<float>& v, double from, double to)
{
    constexpr std::size_t kBlock = 4096;
    double band = 0.0;
    double total = 0.0;
    std::vector<double> x(kBlock);
    for (std::size_t start = 0; start + kBlock <= v.size(); start += 10 * kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            const double shape = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kBlock);
            x[i] = v[start + i] * shape;
            total += x[i] * x[i];
        }
        const auto first = static_cast<std::size_t>(from * kBlock / 44100.0);
        const auto last = static_cast<std::size_t>(to * kBlock / 44100.0);
        for (std::size_t bin = first; bin <= last; ++bin) {
            // Goertzel's recurrence for one bin.
            const double w = 2.0 * std::cos(2.0 * M_PI * static_cast<double>(bin) / kBlock);
            double s1 = 0.0;
            double s2 = 0.0;
            for (std::size_t i = 0; i < kBlock; ++i) {
                const double s0 = x[i] + w * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // Both halves of the spectrum, against the block's energy.
            band += 2.0 * (s1 * s1 + s2 * s2 - w * s1 * s2) / kBlock;
        }
    }
    return total > 0.0 ? band / total : 0.0;
}

TEST(GeneratedSoundSides, MusicKeepsItsTopOctaveAbove18kHz)
{
    // An encoder cut at 16 or 17 kHz leaves nothing between 18 and 19 kHz
    // (about -95 dB of the whole); kept, the hats and the bright voices put
    // a little there even in the softest track (-72 dB), as the effects do.
    for (const char* name : kMusic) {
        const Sides s = decode(name);
        const double share = bandShare(s.left, 18000.0, 19000.0);
        EXPECT_GT(10.0 * std::log10(share + 1e-30), -80.0) << name;
    }
}

float largestStep(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    float step = 0.0f;
    for (std::size_t i = from; i + 1 < to; ++i) {
        step = std::max(step, std::fabs(s[i + 1] - s[i]));
    }
    return step;
}

TEST(GeneratedSoundSides, GameMusicPlaysThreeMinutesBuildingAndLoopsOnBothSides)
{
    const Sides s = decode("Musics/gameBGM.mp3");
    ASSERT_EQ(s.channels, 2);
    const std::size_t n = s.left.size();
    const double seconds = static_cast<double>(n) / 44100.0;
    EXPECT_GE(seconds, 180.0) << "the game track repeats too soon";
    EXPECT_LE(seconds, 180.5);
    ASSERT_GT(n, 44100u * 170);

    // It opens on a hook at full strength (the boss arrives on the track's
    // first bars as the first wave does, so they must not be sparse), then
    // builds: a calmer stretch, a louder middle, and a last stretch at least
    // as strong as the middle.
    std::vector<float> middle(n);
    for (std::size_t i = 0; i < n; ++i) {
        middle[i] = 0.5f * (s.left[i] + s.right[i]);
    }
    auto level = [&](double from, double to) {
        return db(rms(middle, static_cast<std::size_t>(from * 44100),
                      static_cast<std::size_t>(to * 44100)));
    };
    const double hook = level(0.0, 13.0);
    const double calm = level(14.0, 27.0);
    const double driving = level(45.0, 95.0);
    const double last = level(115.0, 175.0);
    EXPECT_GE(hook, driving - 2.0) << "the opening is sparse";
    EXPECT_LT(calm, driving - 4.0) << "no calmer stretch after the opening";
    EXPECT_GE(last, driving) << "the last section does not climb";

    // Through-composed: the first half minute does not come back unchanged
    // anywhere later, as a short loop repeated would.
    const std::size_t span = 44100 * 20;
    for (std::size_t later = 44100 * 10; later + span <= n; later += 44100 * 2) {
        double difference = 0.0;
        for (std::size_t i = 0; i < span; i += 7) {
            const double d = middle[i] - middle[later + i];
            difference += d * d;
        }
        EXPECT_GT(std::sqrt(difference / (span / 7)), 0.02)
            << "the opening comes back unchanged at " << later / 44100 << " s";
    }

    // The seam on each side: no click, no gap, no jump in level.
    for (const std::vector<float>* side : {&s.left, &s.right}) {
        const std::vector<float>& v = *side;
        const std::size_t window = 2048;
        const float across = std::fabs(v.front() - v.back());
        const float around = std::max(largestStep(v, n - window, n), largestStep(v, 0, window));
        EXPECT_LE(across, 1.5f * around + 0.01f) << "a click at the loop point";
        const double before = rms(v, n - 4410, n);
        const double after = rms(v, 0, 4410);
        const double overall = rms(v, 0, n);
        EXPECT_GT(before, 0.1 * overall) << "silence before the loop point";
        EXPECT_GT(after, 0.1 * overall) << "silence after the loop point";
        EXPECT_LT(std::fabs(db(before) - db(after)), 6.0) << "the level jumps at the loop point";
    }
}

}  // namespace
