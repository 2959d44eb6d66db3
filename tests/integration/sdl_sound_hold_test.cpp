/*
 * Checks a hold by rendering one sound through two mixers, where the one never held gives the
 * samples the other must match before and after its silence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/VoiceMixer.h"

namespace varkelo {
namespace {

PcmSound rampSound(int frames)
{
    PcmSound sound;
    for (int i = 0; i < frames; ++i) {
        // Runs from -1000 to 999 and repeats every 2000 frames, so a voice 3000 frames out of
        // place would give different samples.
        sound.samples.push_back(static_cast<std::int16_t>(i % 2000 - 1000));
    }
    return sound;
}

std::vector<std::int16_t> mix(VoiceMixer& mixer, int frames)
{
    // Two output samples per frame.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.render(out.data(), frames);
    return out;
}

TEST(SoundHold, HeldVoicesAreSilentAndGoOnFromWhereTheyWere)
{
    PcmSound sound = rampSound(4500);
    VoiceMixer plain;
    VoiceMixer held;
    ASSERT_TRUE(plain.openOffline());
    ASSERT_TRUE(held.openOffline());
    const int plainVoice = plain.play(&sound, false, 1.0f);
    const int heldVoice = held.play(&sound, false, 1.0f);
    // A voice the game paused itself stays paused after the hold.
    const int pausedVoice = held.play(&sound, true, 1.0f);
    held.pause(pausedVoice);

    EXPECT_EQ(mix(held, 1000), mix(plain, 1000));
    held.holdAll(true);
    const std::vector<std::int16_t> silence = mix(held, 3000);
    EXPECT_EQ(silence, std::vector<std::int16_t>(silence.size(), 0));
    EXPECT_TRUE(held.isPlaying(heldVoice));
    held.holdAll(false);
    // 3500 of the 4500 frames are left, so this passes the end and both voices finish; had the
    // hold consumed its 3000 frames, only 500 would remain.
    EXPECT_EQ(mix(held, 4000), mix(plain, 4000));
    EXPECT_FALSE(held.isPlaying(heldVoice));
    EXPECT_FALSE(plain.isPlaying(plainVoice));
    EXPECT_TRUE(held.isPlaying(pausedVoice));
}

}  // namespace
}  // namespace varkelo
