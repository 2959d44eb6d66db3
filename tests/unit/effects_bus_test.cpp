// The effects' bus: their compressor against the music, and the rules that
// thin a crowd of one effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/EffectsBus.h"
#include "platform/audio/VoiceBank.h"

namespace varkelo {
namespace {

constexpr int kSecond = kMixRate;

// A steady music level (1.0 is full scale) through a fresh bus, two seconds
// alone and then under a steady effect level for `frames`; the compressor's
// gain at the end.
float gainAfter(float effect, float music, int frames)
{
    EffectsBus bus;
    std::vector<float> effects(2 * 441);
    std::vector<float> musics(2 * 441, music);
    for (int done = 0; done < 2 * kSecond; done += 441) {
        std::fill(effects.begin(), effects.end(), 0.0f);
        bus.process(effects.data(), musics.data(), 441);
    }
    EXPECT_EQ(bus.gain(), 1.0f);
    for (int done = 0; done < frames; done += 441) {
        std::fill(effects.begin(), effects.end(), effect);
        bus.process(effects.data(), musics.data(), 441);
    }
    return bus.gain();
}

float fromDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

TEST(EffectsBus, HoldsDownOnlyEffectsThatStandWellOverTheMusicForLong)
{
    const struct {
        const char* name;
        float effectDb, musicDb;
        int frames;
        float gainDb;  // what the compressor takes off in the end
    } cases[] = {
        // Up to the allowance (and its knee) nothing changes.
        {"level with the music", -20.0f, -20.0f, 3 * kSecond, 0.0f},
        {"just within the allowance", -15.0f, -20.0f, 3 * kSecond, 0.0f},
        // 14 dB over: the 6 over the allowance come out as 2.
        {"a storm over the music", -6.0f, -20.0f, 3 * kSecond, -4.0f},
        // Over silence the music counts as -30 dB, and at most 10 dB go.
        {"loud effects alone", -10.0f, -90.0f, 3 * kSecond, -8.0f},
        {"very loud effects alone", 0.0f, -90.0f, 3 * kSecond, -10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(gainAfter(fromDb(c.effectDb), fromDb(c.musicDb), c.frames), fromDb(c.gainDb),
                    0.02f);
    }
    // A lone hit, a tenth of a second as loud as a storm, hardly moves it.
    EXPECT_GT(gainAfter(fromDb(-8.0f), fromDb(-20.0f), kSecond / 10), fromDb(-1.5f));
}

// A steady mono sound of `value` for `frames`.
PcmSound steady(std::int16_t value, int frames, SoundBus bus)
{
    PcmSound sound;
    sound.samples.assign(static_cast<std::size_t>(frames), value);
    sound.bus = bus;
    return sound;
}

struct Stems {
    std::vector<std::int16_t> music, effects;
};

Stems renderStems(VoiceBank& bank, int frames)
{
    std::vector<std::int16_t> mix(2 * static_cast<std::size_t>(frames));
    Stems stems{mix, mix};
    const VoiceBank::Stems to{stems.music.data(), stems.effects.data()};
    bank.render(mix.data(), frames, &to);
    return stems;
}

int stemLevel(int value)
{
    return static_cast<int>(std::lrint(value * MasterStage::kHeadroom));
}

// Levels low enough that the compressor stays at rest.
constexpr std::int16_t kQuiet = 600;

TEST(EffectsBus, ARestartInTheFirstMillisecondsComesInQuieterAndOffTheMiddle)
{
    PcmSound hit = steady(kQuiet, kSecond, SoundBus::Effects);
    PcmSound other = steady(kQuiet, kSecond, SoundBus::Effects);
    VoiceBank bank;
    bank.play(&hit, false, 1.0f);
    bank.play(&other, false, 1.0f);  // another effect: at full, in the middle
    Stems alone = renderStems(bank, 100);
    EXPECT_EQ(alone.effects[2 * 99], stemLevel(2 * kQuiet));
    EXPECT_EQ(alone.effects[2 * 99 + 1], stemLevel(2 * kQuiet));

    // Again within 50 ms: at half, and placed left of the middle (the
    // right side quieter and 0.7 ms late).
    bank.play(&hit, false, 1.0f);
    Stems restarted = renderStems(bank, 100);
    EXPECT_EQ(restarted.effects[2 * 99], stemLevel(2 * kQuiet + kQuiet / 2));
    EXPECT_EQ(restarted.effects[2 * 99 + 1], stemLevel(2 * kQuiet + 0.6 * kQuiet / 2));
    EXPECT_EQ(restarted.effects[2 * 10 + 1], stemLevel(2 * kQuiet));

    // A while after the last start, the next starts in the middle again;
    // one 50 ms after that comes in at full, the next place on.
    bank.stopAll();
    renderStems(bank, VoiceBank::kSpreadFrames);
    bank.play(&hit, false, 1.0f);
    renderStems(bank, VoiceBank::kRestartFrames);
    bank.play(&hit, false, 1.0f);
    Stems later = renderStems(bank, 100);
    EXPECT_EQ(later.effects[2 * 99], stemLevel(kQuiet + kQuiet));
    EXPECT_EQ(later.effects[2 * 99 + 1], stemLevel(kQuiet + 0.6 * kQuiet));
}

TEST(EffectsBus, AtMostFourVoicesOfOneEffectAreHeardAndTheOldestStillCountsAsPlaying)
{
    PcmSound hit = steady(kQuiet, kSecond, SoundBus::Effects);
    VoiceBank bank;
    std::vector<int> voices;
    for (int i = 0; i < 4; ++i) {
        voices.push_back(bank.play(&hit, false, 1.0f));
        renderStems(bank, VoiceBank::kRestartFrames);  // none a restart
    }
    const Stems four = renderStems(bank, 10);
    voices.push_back(bank.play(&hit, false, 1.0f));
    renderStems(bank, VoiceBank::kGiveWayFrames);
    const Stems still = renderStems(bank, 10);
    // Placed in turn in the middle, left, right, a little left (left side
    // gains 1, 1, 0.6, 1); the first gave way to the fifth, a little right
    // (0.8): still four heard.
    EXPECT_EQ(four.effects[0], stemLevel(kQuiet * 36 / 10));
    EXPECT_EQ(still.effects[0], stemLevel(kQuiet * 34 / 10));
    EXPECT_TRUE(bank.isPlaying(voices[0]));
    renderStems(bank, kSecond);
    EXPECT_FALSE(bank.isPlaying(voices[0]));
    EXPECT_FALSE(bank.isPlaying(voices[4]));
}

TEST(EffectsBus, MusicVoicesPassAsRecordedWhateverTheEffectsDo)
{
    PcmSound music = steady(1000, 2 * kSecond, SoundBus::Music);
    PcmSound storm = steady(20000, 2 * kSecond, SoundBus::Effects);
    VoiceBank bank;
    bank.play(&music, false, 1.0f);
    bank.play(&music, false, 1.0f);  // a restart of a music adds in full
    for (int i = 0; i < 6; ++i) {
        bank.play(&storm, false, 1.0f);
    }
    const Stems stems = renderStems(bank, kSecond);
    EXPECT_EQ(stems.music[2 * (kSecond - 1)], stemLevel(2000));
    EXPECT_EQ(stems.music[2 * (kSecond - 1) + 1], stemLevel(2000));
    // The storm, four voices heard, is held down by the most the bus takes.
    EXPECT_LT(stems.effects[2 * (kSecond - 1)], stemLevel(4 * 20000) / 2);
}

}  // namespace
}  // namespace varkelo
