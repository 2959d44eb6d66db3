#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/VoiceMixer.h"
#include "sdl_test_support.h"

namespace varkelo {
namespace {

using namespace std::chrono_literals;

// A 16-bit stereo WAV file at 44.1 kHz whose every sample is `level`.
void writeWav(const std::string& path, int milliseconds, std::int16_t level)
{
    const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(milliseconds) / 1000u;
    const std::uint32_t dataBytes = frames * 4;
    std::vector<std::uint8_t> file;
    auto text = [&](const char* s) { file.insert(file.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        file.push_back(static_cast<std::uint8_t>(v));
        file.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        u16(static_cast<std::uint16_t>(level));
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

// The loudest sample of what the mixer sends to the device.
struct OutputMeter {
    std::atomic<int> peak{0};
    std::atomic<int> buffers{0};

    static void measure(void* data, const std::int16_t* samples, int frames)
    {
        auto& meter = *static_cast<OutputMeter*>(data);
        int peak = 0;
        for (int i = 0; i < 2 * frames; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        meter.peak.store(std::max(meter.peak.load(), peak));
        meter.buffers.fetch_add(1);
    }

    // The peak over a few whole buffers mixed from now on.
    int peakFromNow()
    {
        const int start = buffers.load();
        waitFor([&] { return buffers.load() >= start + 2; });
        peak.store(0);
        const int from = buffers.load();
        waitFor([&] { return buffers.load() >= from + 3; });
        return peak.load();
    }
};

// Voices on the real mixer. No sound card is wanted: the audio driver is
// pointed at one that does not exist, so the platform falls back to SDL's
// dummy driver, which plays into nothing at the real pace.
class SdlAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        folder_ = std::make_unique<sdltest::TempFolder>();
        writeWav(folder_->file("short.wav"), 60, 10000);
        writeWav(folder_->file("long.wav"), 400, 10000);
        writeWav(folder_->file("tone.wav"), 200, 10000);
        // As long as music, so it passes its bus as recorded.
        writeWav(folder_->file("music.wav"), 10500, 10000);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override
    {
        platform_ = std::make_unique<SdlPlatform>();
        shortSound_ = platform_->loadSound(folder_->file("short.wav").c_str());
        longSound_ = platform_->loadSound(folder_->file("long.wav").c_str());
        tone_ = platform_->loadSound(folder_->file("tone.wav").c_str());
        music_ = platform_->loadSound(folder_->file("music.wav").c_str());
    }
    void TearDown() override
    {
        VoiceMixer::tapOutput(nullptr, nullptr);
        platform_->closeWindow();
        platform_.reset();
    }

    SdlPlatform& platform() { return *platform_; }

    static inline std::unique_ptr<sdltest::TempFolder> folder_;
    std::unique_ptr<SdlPlatform> platform_;
    SoundHandle shortSound_ = 0;
    SoundHandle longSound_ = 0;
    SoundHandle tone_ = 0;
    SoundHandle music_ = 0;
};

TEST_F(SdlAudio, FallsBackToTheDummyDriverAndLoadsEachPathOnce)
{
    ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_EQ(shortSound_, 1);
    EXPECT_EQ(longSound_, 2);
    EXPECT_EQ(platform().loadSound(folder_->file("short.wav").c_str()), shortSound_);
    EXPECT_EQ(platform().loadSound(folder_->file("long.wav").c_str()), longSound_);
}

TEST_F(SdlAudio, VoicesPlayUntilTheyEndOrAreStopped)
{
    const VoiceHandle once = platform().playSound(tone_, false, 1.0f);
    const VoiceHandle looping = platform().playSound(shortSound_, true, 1.0f);
    const VoiceHandle stopped = platform().playSound(longSound_, false, 1.0f);
    EXPECT_EQ(looping, once + 1);
    EXPECT_EQ(stopped, once + 2);
    EXPECT_TRUE(platform().isVoicePlaying(once));
    EXPECT_TRUE(platform().isVoicePlaying(looping));
    platform().stopVoice(stopped);
    EXPECT_FALSE(platform().isVoicePlaying(stopped));

    EXPECT_TRUE(waitFor([&] { return !platform().isVoicePlaying(once); }));
    // Well past the end of its sound, the loop goes on.
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(platform().isVoicePlaying(looping));
    platform().stopVoice(looping);
    EXPECT_FALSE(platform().isVoicePlaying(looping));
    // Stopped voices cannot be brought back.
    platform().resumeVoice(stopped);
    EXPECT_FALSE(platform().isVoicePlaying(stopped));
}

TEST_F(SdlAudio, PausedVoicesStillPlayAndGoOnFromWhereTheyWere)
{
    const VoiceHandle voice = platform().playSound(tone_, false, 1.0f);
    platform().pauseVoice(voice);
    // Paused for longer than the sound lasts.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(platform().isVoicePlaying(voice));
    platform().resumeVoice(voice);
    EXPECT_TRUE(platform().isVoicePlaying(voice));
    EXPECT_TRUE(waitFor([&] { return !platform().isVoicePlaying(voice); }));
}

TEST_F(SdlAudio, OldHandlesLeaveNewerVoicesAlone)
{
    const VoiceHandle old = platform().playSound(shortSound_, false, 1.0f);
    ASSERT_TRUE(waitFor([&] { return !platform().isVoicePlaying(old); }));

    // Every mixer channel busy again, the old voice's one included.
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 128; ++i) {
        voices.push_back(platform().playSound(shortSound_, true, 0.0f));
    }
    EXPECT_EQ(voices.front(), old + 1);
    EXPECT_EQ(voices.back(), old + 128);
    for (const VoiceHandle handle : {old, -1, 0, old + 1000}) {
        platform().stopVoice(handle);
        platform().pauseVoice(handle);
        platform().setVoiceVolume(handle, 3.0f);
        EXPECT_FALSE(platform().isVoicePlaying(handle)) << handle;
    }
    for (const VoiceHandle voice : voices) {
        EXPECT_TRUE(platform().isVoicePlaying(voice)) << voice;
    }
    // With no channel left, a new voice gets a handle that plays nothing.
    const VoiceHandle extra = platform().playSound(shortSound_, false, 1.0f);
    EXPECT_EQ(extra, old + 129);
    EXPECT_FALSE(platform().isVoicePlaying(extra));
}

// What the master stage makes of one 10000-level voice at `volume` when the
// sum stays under the limiter's ceiling: turned down by 3 dB.
int belowCeiling(float volume)
{
    return static_cast<int>(std::lrint(10000.0f / 32768.0f * volume * 0.70710678f * 32768.0f));
}

TEST_F(SdlAudio, VolumeIsALinearGainBeforeTheMasterStage)
{
    OutputMeter meter;
    VoiceMixer::tapOutput(&OutputMeter::measure, &meter);
    const VoiceHandle voice = platform().playSound(music_, true, 2.0f);
    EXPECT_EQ(meter.peakFromNow(), belowCeiling(2.0f));
    platform().setVoiceVolume(voice, 0.5f);
    EXPECT_EQ(meter.peakFromNow(), belowCeiling(0.5f));
    platform().setVoiceVolume(voice, 4.0f);
    EXPECT_EQ(meter.peakFromNow(), belowCeiling(4.0f));
    platform().setVoiceVolume(voice, -1.0f);
    EXPECT_EQ(meter.peakFromNow(), 0);
    platform().stopVoice(voice);

    // The gain belongs to the voice and holds on voices used before.
    for (int i = 0; i < 2 * 128; ++i) {
        platform().stopVoice(platform().playSound(music_, true, 2.0f));
    }
    const VoiceHandle quiet = platform().playSound(music_, true, 0.25f);
    EXPECT_EQ(meter.peakFromNow(), belowCeiling(0.25f));
    const VoiceHandle loud = platform().playSound(music_, true, 3.0f);
    platform().stopVoice(quiet);
    EXPECT_EQ(meter.peakFromNow(), belowCeiling(3.0f));
    platform().stopVoice(loud);
    EXPECT_EQ(meter.peakFromNow(), 0);
}

TEST_F(SdlAudio, ASumPastFullScaleIsLimitedNotClipped)
{
    OutputMeter meter;
    VoiceMixer::tapOutput(&OutputMeter::measure, &meter);
    // Four voices at 2.5 sum to three times full scale.
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 4; ++i) {
        voices.push_back(platform().playSound(music_, true, 2.5f));
    }
    const int limited = meter.peakFromNow();
    EXPECT_LT(limited, 32767);
    // Close to the ceiling, 0.89 of full scale.
    EXPECT_GE(limited, static_cast<int>(0.95f * 0.89f * 32768.0f));
    for (const VoiceHandle voice : voices) {
        platform().stopVoice(voice);
    }
}

}  // namespace
}  // namespace varkelo
