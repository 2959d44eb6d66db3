#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/audio/MasterStage.h"
#include "platform/audio/VoiceBank.h"

namespace varkelo {
namespace {

constexpr int kDelay = MasterStage::kLookAhead;
constexpr int kSecond = kMixRate;
// Every mix is turned down by 3 dB before the limiter.
constexpr float kMinus3dB = 0.70710678f;
// The limiter's ceiling, 0.89 of full scale (about -1 dBFS), as a sample:
// 0.89 x 32768 = 29163.52 rounds to at most this.
constexpr int kCeilingSample = 29164;
// Full scale, which no mix may reach.
constexpr int kFullScale = 32767;

// Runs a signal (the same on both sides, 1.0 is full scale) through a fresh
// master stage, in uneven blocks as a device asks for them, and returns the
// left side.
std::vector<int> throughMaster(const std::function<float(int)>& signal, int frames,
                               std::vector<float>* lowestGains = nullptr)
{
    MasterStage master;
    std::vector<int> out;
    std::vector<float> in;
    std::vector<std::int16_t> block;
    for (int done = 0; done < frames;) {
        const int size = std::min(frames - done, 300 + done % 700);
        in.resize(2 * static_cast<std::size_t>(size));
        block.resize(in.size());
        for (int i = 0; i < size; ++i) {
            in[2 * static_cast<std::size_t>(i)] = signal(done + i);
            in[2 * static_cast<std::size_t>(i) + 1] = signal(done + i);
        }
        master.process(in.data(), block.data(), size);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(block[2 * static_cast<std::size_t>(i)],
                      block[2 * static_cast<std::size_t>(i) + 1]);
            out.push_back(block[2 * static_cast<std::size_t>(i)]);
        }
        if (lowestGains != nullptr) {
            lowestGains->push_back(master.takeLowestGain());
        }
        done += size;
    }
    return out;
}

int expectedBelowCeiling(float value)
{
    return static_cast<int>(std::lrint(value * kMinus3dB * 32768.0f));
}

float tone(int frame, float level, float hertz = 440.0f)
{
    return level * std::sin(2.0f * 3.14159265f * hertz * static_cast<float>(frame) / kSecond);
}

TEST(MasterStage, AMixUnderTheCeilingOnlyLosesTheHeadroomAndComesLate)
{
    // Above full scale, but just under the ceiling once the headroom is off.
    constexpr float kLevel = 0.98f * 0.89f / kMinus3dB;
    const auto signal = [](int frame) {
        return tone(frame, kLevel) * (frame % 3 == 0 ? 1.0f : 0.9f);
    };
    std::vector<float> gains;
    const std::vector<int> out = throughMaster(signal, kSecond / 2, &gains);
    for (int frame = 0; frame < static_cast<int>(out.size()); ++frame) {
        const int expected = frame < kDelay ? 0 : expectedBelowCeiling(signal(frame - kDelay));
        ASSERT_EQ(out[static_cast<std::size_t>(frame)], expected) << frame;
    }
    for (const float gain : gains) {
        EXPECT_EQ(gain, 1.0f);
    }
}

TEST(MasterStage, NoSignalEverReachesFullScale)
{
    const struct {
        const char* name;
        std::function<float(int)> signal;
    } cases[] = {
        {"one frame at ten times full scale",
         [](int frame) { return frame == kSecond / 4 ? 10.0f : 0.1f; }},
        {"a step to three times full scale", [](int frame) { return frame < 5000 ? 0.2f : 3.0f; }},
        {"a tone at 2.5 times full scale", [](int frame) { return tone(frame, 2.5f, 97.0f); }},
        {"a square wave at four times full scale",
         [](int frame) { return (frame / 5) % 2 == 0 ? 4.0f : -4.0f; }},
        {"bursts growing louder",
         [](int frame) { return tone(frame, 0.002f * static_cast<float>(frame % 4000), 3000.0f); }},
    };
    for (const auto& c : cases) {
        const std::vector<int> out = throughMaster(c.signal, kSecond);
        int peak = 0;
        for (const int sample : out) {
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_LE(peak, kCeilingSample) << c.name;
        EXPECT_LT(peak, kFullScale) << c.name;
        // Limited, not silenced.
        EXPECT_GT(peak, kCeilingSample * 9 / 10) << c.name;
    }
}

TEST(MasterStage, TheGainComesDownAheadOfAPeakAndRecoversSlowly)
{
    // A quiet tone with one loud stretch of a tenth of a second.
    constexpr int kLoudFrom = kSecond / 2;
    constexpr int kLoudTo = kLoudFrom + kSecond / 10;
    const auto signal = [](int frame) {
        return tone(frame, frame >= kLoudFrom && frame < kLoudTo ? 3.0f : 0.5f);
    };
    const std::vector<int> out = throughMaster(signal, 3 * kSecond);
    // The gain at an output frame, from the peaks of the tone around it.
    const auto gainAround = [&](int frame) {
        int got = 0;
        int wanted = 0;
        for (int i = frame; i < frame + 100; ++i) {
            got = std::max(got, std::abs(out[static_cast<std::size_t>(i)]));
            wanted = std::max(wanted, std::abs(expectedBelowCeiling(signal(i - kDelay))));
        }
        return static_cast<float>(got) / static_cast<float>(wanted);
    };
    EXPECT_NEAR(gainAround(kLoudFrom - 200), 1.0f, 0.01f);
    // The frames just before the loud stretch are turned down already.
    int justBefore = 0;
    for (int frame = kLoudFrom + kDelay - 8; frame < kLoudFrom + kDelay; ++frame) {
        justBefore = std::max(justBefore, std::abs(out[static_cast<std::size_t>(frame)]));
    }
    EXPECT_LT(justBefore, expectedBelowCeiling(0.5f) * 6 / 10);
    // Afterwards it comes back over a good part of a second, not at once.
    const float soonAfter = gainAround(kLoudTo + kDelay + kSecond / 20);
    const float later = gainAround(kLoudTo + kDelay + kSecond / 2);
    const float muchLater = gainAround(kLoudTo + kDelay + 2 * kSecond);
    EXPECT_LT(soonAfter, 0.8f);
    EXPECT_GT(later, soonAfter);
    EXPECT_LT(later, 0.99f);
    EXPECT_NEAR(muchLater, 1.0f, 0.01f);
}

// A sound whose every sample says where in it it is.
PcmSound countingSound(int frames, int channels, int step = 1)
{
    PcmSound sound;
    sound.channels = channels;
    for (int frame = 0; frame < frames; ++frame) {
        for (int side = 0; side < channels; ++side) {
            sound.samples.push_back(
                static_cast<std::int16_t>((frame + 1) * step * (side == 0 ? 1 : -1)));
        }
    }
    return sound;
}

// The bank's next frames, left and right.
struct Rendered {
    std::vector<int> left;
    std::vector<int> right;
};

// What comes out for a sum of voices of `value` (16-bit steps), well under
// the ceiling.
int level(int value)
{
    return expectedBelowCeiling(static_cast<float>(value) / 32768.0f);
}

std::vector<int> levels(std::vector<int> values)
{
    std::transform(values.begin(), values.end(), values.begin(), level);
    return values;
}

Rendered render(VoiceBank& bank, int frames)
{
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    bank.render(out.data(), frames);
    Rendered rendered;
    for (int frame = 0; frame < frames; ++frame) {
        rendered.left.push_back(out[2 * static_cast<std::size_t>(frame)]);
        rendered.right.push_back(out[2 * static_cast<std::size_t>(frame) + 1]);
    }
    return rendered;
}

// The voices run ahead of what comes out by the master stage's look-ahead.
TEST(VoiceBank, VoicesPlayTheirSoundOnceOrInALoopOnBothSides)
{
    PcmSound mono = countingSound(1000, 1, 2);
    PcmSound stereo = countingSound(1000, 2, 2);
    VoiceBank bank;
    const int once = bank.play(&mono, false, 1.0f);
    const Rendered first = render(bank, 999);
    EXPECT_TRUE(bank.isPlaying(once));
    const Rendered rest = render(bank, 1 + kDelay + 1);
    EXPECT_FALSE(bank.isPlaying(once));
    EXPECT_EQ(first.left[kDelay - 1], 0);
    EXPECT_EQ(first.left[kDelay], level(2));
    EXPECT_EQ(first.right[kDelay], level(2));
    EXPECT_EQ(rest.left[kDelay], level(2000));
    EXPECT_EQ(rest.left[kDelay + 1], 0);

    const int looping = bank.play(&stereo, true, 1.0f);
    EXPECT_EQ(looping, once + 1);
    render(bank, kDelay + 998);
    const Rendered wrap = render(bank, 3);
    EXPECT_EQ(wrap.left, levels({1998, 2000, 2}));
    EXPECT_EQ(wrap.right, levels({-1998, -2000, -2}));
    render(bank, 10 * 1000);
    EXPECT_TRUE(bank.isPlaying(looping));
}

// A sound that holds one level throughout: {level} is one channel, {left,
// right} two.
PcmSound steadySound(std::vector<std::int16_t> sides, int frames = 500)
{
    PcmSound sound;
    sound.channels = static_cast<int>(sides.size());
    for (int frame = 0; frame < frames; ++frame) {
        sound.samples.insert(sound.samples.end(), sides.begin(), sides.end());
    }
    return sound;
}

struct SteadyVoice {
    std::vector<std::int16_t> sides;
    float volume;
};

// Once the look-ahead has passed, the sum of every voice, turned down by
// 3 dB: the expected sides are worked out by hand.
TEST(VoiceBank, VoicesPlayingAtOnceAddUpOnEachSide)
{
    const struct {
        const char* name;
        std::vector<SteadyVoice> voices;
        int left;
        int right;
    } cases[] = {
        // 4000 x 0.70710678 = 2828.43
        {"two mono voices", {{{1000}, 1.0f}, {{3000}, 1.0f}}, 2828, 2828},
        // 1500 x 0.70710678 = 1060.66
        {"three mono voices, one pulling the other way",
         {{{1000}, 1.0f}, {{3000}, 1.0f}, {{-2500}, 1.0f}},
         1061,
         1061},
        // 500 + 6000 = 6500; x 0.70710678 = 4596.19
        {"two mono voices at their volumes", {{{1000}, 0.5f}, {{3000}, 2.0f}}, 4596, 4596},
        // left 3000 (2121.32), right 500 (353.55)
        {"a mono voice, then a stereo one", {{{1000}, 1.0f}, {{2000, -500}, 1.0f}}, 2121, 354},
        {"a stereo voice, then a mono one", {{{2000, -500}, 1.0f}, {{1000}, 1.0f}}, 2121, 354},
        // left -3000 (-2121.32), right 5000 (3535.53)
        {"two stereo voices", {{{-1000, 2000}, 1.0f}, {{-2000, 3000}, 1.0f}}, -2121, 3536},
    };
    for (const auto& c : cases) {
        std::vector<PcmSound> sounds;
        for (const SteadyVoice& voice : c.voices) {
            sounds.push_back(steadySound(voice.sides));
        }
        VoiceBank bank;
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            bank.play(&sounds[i], false, c.voices[i].volume);
        }
        render(bank, kDelay);
        const Rendered mixed = render(bank, 3);
        EXPECT_EQ(mixed.left, std::vector<int>(3, c.left)) << c.name;
        EXPECT_EQ(mixed.right, std::vector<int>(3, c.right)) << c.name;
    }
}

TEST(VoiceBank, AVoiceStartedAtANegativeVolumeIsSilentAndTakesNothingAway)
{
    for (const float volume : {-1.0f, -0.25f, -4.0f}) {
        SCOPED_TRACE(volume);
        PcmSound loud = steadySound({3000});
        PcmSound negative = steadySound({1000});
        VoiceBank bank;
        const int alone = bank.play(&negative, false, volume);
        render(bank, kDelay);
        const Rendered silent = render(bank, 3);
        EXPECT_EQ(silent.left, std::vector<int>(3, 0)) << "a voice started below 0 is heard";
        EXPECT_EQ(silent.right, std::vector<int>(3, 0)) << "a voice started below 0 is heard";
        EXPECT_TRUE(bank.isPlaying(alone));

        bank.stopAll();
        bank.play(&loud, false, 1.0f);
        bank.play(&negative, false, volume);
        render(bank, kDelay);
        // 3000 x 0.70710678 = 2121.32, as if the second voice were not there.
        const Rendered beside = render(bank, 3);
        EXPECT_EQ(beside.left, std::vector<int>(3, 2121)) << "a voice started below 0 subtracts";
        EXPECT_EQ(beside.right, std::vector<int>(3, 2121)) << "a voice started below 0 subtracts";
    }
}

TEST(VoiceBank, VolumeScalesAndAPausedVoiceHoldsItsPlace)
{
    PcmSound sound = countingSound(2000, 1, 4);
    VoiceBank bank;
    const int voice = bank.play(&sound, false, 0.5f);
    render(bank, kDelay);
    EXPECT_EQ(render(bank, 2).left, levels({2, 4}));
    // Paused after its first kDelay + 2 frames, for longer than it lasts.
    bank.setVolume(voice, -3.0f);
    bank.pause(voice);
    EXPECT_EQ(render(bank, kDelay + 3 * kSecond).left.back(), 0);
    EXPECT_TRUE(bank.isPlaying(voice));
    bank.setVolume(voice, 2.0f);
    bank.resume(voice);
    render(bank, kDelay);
    EXPECT_EQ(render(bank, 2).left, levels({(kDelay + 3) * 8, (kDelay + 4) * 8}));
    bank.stop(voice);
    EXPECT_FALSE(bank.isPlaying(voice));
    bank.resume(voice);
    EXPECT_FALSE(bank.isPlaying(voice));
}

TEST(VoiceBank, HandlesNeverComeBackAndAFullBankPlaysNothingNew)
{
    PcmSound sound = countingSound(10, 1);
    PcmSound empty;
    VoiceBank bank;
    EXPECT_EQ(bank.lastVoice(), 0);
    std::vector<int> voices;
    for (int i = 0; i < VoiceBank::kVoices; ++i) {
        voices.push_back(bank.play(&sound, true, 0.0f));
    }
    EXPECT_EQ(voices.front(), 1);
    EXPECT_EQ(voices.back(), VoiceBank::kVoices);
    const int extra = bank.play(&sound, false, 1.0f);
    const int nothing = bank.play(nullptr, true, 1.0f);
    const int silent = bank.play(&empty, true, 1.0f);
    for (const int handle : {extra, nothing, silent, 0, -1, 1000}) {
        EXPECT_FALSE(bank.isPlaying(handle)) << handle;
        bank.setVolume(handle, 3.0f);
        bank.stop(handle);
    }
    for (const int voice : voices) {
        EXPECT_TRUE(bank.isPlaying(voice)) << voice;
    }
    // A stopped voice frees its place for the next; its handle stays dead.
    bank.stop(voices[5]);
    const int next = bank.play(&sound, true, 1.0f);
    EXPECT_EQ(next, silent + 1);
    EXPECT_TRUE(bank.isPlaying(next));
    EXPECT_FALSE(bank.isPlaying(voices[5]));
    EXPECT_EQ(bank.lastVoice(), next);
}

// A decoder of countingSound(frames, 1, 2) that can be told to run dry.
class CountingStream final : public SoundStream {
public:
    CountingStream(int frames, int dryAfter) : frames_(frames), dryAfter_(dryAfter) {}
    void rewind() override { next_ = 0; }
    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        std::size_t count = 0;
        while (count < frames && next_ < frames_ && next_ < dryAfter_) {
            out[count++] = static_cast<std::int16_t>(2 * ++next_);
        }
        return count;
    }

private:
    int frames_;
    int dryAfter_;
    int next_ = 0;
};

PcmSound streamedSound(int frames, int& made, int dryAfter = 1 << 30)
{
    PcmSound sound;
    sound.streamedFrames = static_cast<std::size_t>(frames);
    sound.makeStream = [&made, frames, dryAfter] {
        ++made;
        return std::make_unique<CountingStream>(frames, dryAfter);
    };
    return sound;
}

TEST(VoiceBank, EveryVoiceOfAStreamedSoundHasADecoderOfItsOwnKeptForTheNext)
{
    int made = 0;
    PcmSound sound = streamedSound(1000, made);
    VoiceBank bank;
    const int first = bank.play(&sound, true, 1.0f);
    render(bank, kDelay + 100);
    // The second voice starts from the beginning while the first goes on.
    const int second = bank.play(&sound, false, 1.0f);
    render(bank, kDelay);
    EXPECT_EQ(render(bank, 1).left[0], level(2 * 165 + 2 * 1));
    EXPECT_EQ(made, 2);
    // The loop starts over exactly at its end.
    render(bank, 1000 - 166 - 1);
    EXPECT_EQ(render(bank, 3).left,
              levels({2 * 999 + 2 * 835, 2 * 1000 + 2 * 836, 2 * 1 + 2 * 837}));
    bank.stop(first);
    render(bank, 1000);
    EXPECT_FALSE(bank.isPlaying(second));
    // Both decoders are free again: new voices take them.
    bank.play(&sound, false, 1.0f);
    bank.play(&sound, false, 1.0f);
    EXPECT_EQ(made, 2);
    bank.play(&sound, false, 1.0f);
    EXPECT_EQ(made, 3);
}

// Handle 0 and an empty sound, on a bank with voices free: handle 0 is no
// voice's, and an empty sound, looped or not, takes no voice (its loop would
// never end the mix).
TEST(VoiceBank, HandleZeroIsNoVoiceAndAnEmptySoundTakesNone)
{
    PcmSound sound = countingSound(100, 1, 2);
    PcmSound empty;
    VoiceBank bank;
    const int playing = bank.play(&sound, true, 1.0f);
    for (const bool loop : {true, false}) {
        const int silent = bank.play(&empty, loop, 1.0f);
        ASSERT_FALSE(bank.isPlaying(silent)) << loop;
    }
    EXPECT_FALSE(bank.isPlaying(0));
    bank.setVolume(0, 0.0f);
    bank.stop(0);
    ASSERT_TRUE(bank.isPlaying(playing));
    render(bank, kDelay);
    EXPECT_NE(render(bank, 1).left[0], 0) << "the one voice plays on, at its volume";
}

// A long sound stopped part way and played again, on the decoder kept from
// the first play, starts at its first frame, not where the first play was.
TEST(VoiceBank, ASoundPlayedAgainAfterAStopStartsAtItsStart)
{
    int made = 0;
    PcmSound sound = streamedSound(1000, made);
    VoiceBank bank;
    const int first = bank.play(&sound, false, 1.0f);
    render(bank, kDelay + 300);
    bank.stop(first);
    render(bank, kDelay + 10);  // the stopped voice's last frames leave the mix
    bank.play(&sound, false, 1.0f);
    render(bank, kDelay);
    EXPECT_EQ(render(bank, 3).left, levels({2 * 1, 2 * 2, 2 * 3}));
    EXPECT_EQ(made, 1) << "the kept decoder plays it";
}

TEST(VoiceBank, AStreamThatRunsDryEndsItsVoice)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        int made = 0;
        PcmSound early = streamedSound(1000, made, 300);
        PcmSound empty = streamedSound(1000, made, 0);
        VoiceBank bank;
        const int shortened = bank.play(&early, loop, 1.0f);
        const int silent = bank.play(&empty, loop, 1.0f);
        render(bank, 299);
        EXPECT_TRUE(bank.isPlaying(shortened));
        render(bank, 2000);
        EXPECT_EQ(bank.isPlaying(shortened), loop);
        EXPECT_FALSE(bank.isPlaying(silent));
    }
}

TEST(VoiceBank, ASoundAboutToBeFreedTakesItsVoicesAndDecodersWithIt)
{
    int made = 0;
    PcmSound music = streamedSound(1000, made);
    PcmSound effect = countingSound(1000, 1, 2);
    VoiceBank bank;
    const int musicVoices[] = {bank.play(&music, true, 1.0f), bank.play(&music, true, 1.0f)};
    const int effectVoice = bank.play(&effect, true, 1.0f);
    bank.stopSound(&music);
    for (const int voice : musicVoices) {
        EXPECT_FALSE(bank.isPlaying(voice));
    }
    EXPECT_TRUE(bank.isPlaying(effectVoice));
    for (const auto& stream : music.streams) {
        EXPECT_FALSE(stream->inUse);
    }
}

}  // namespace
}  // namespace varkelo
