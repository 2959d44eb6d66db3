#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/VoiceBank.h"
#include "platform/headless/HeadlessPlatform.h"

namespace varkelo::replay {

// Mixes every sound a headless run plays into a 16-bit stereo 44.1 kHz PCM
// WAV file, with the game's own decoding, voices and master stage (all of
// platform/audio, as the sound device has them, so no SDL): the sound
// calls of a frame take effect at its start, and every frame adds one
// sixtieth of a second.
class WavWriter final : public SoundObserver {
public:
    static constexpr int kSamplesPerFrame = kMixRate / 60;
    static constexpr int kBytesPerFrame = kSamplesPerFrame * 2 * 2;
    // The most frames one file can hold.
    static constexpr int kMaxFrames = static_cast<int>((0xFFFFFFFFu - 36u) / kBytesPerFrame);

    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file (an empty path writes none and only mixes); false
    // with a message when it cannot be written.
    bool open(const std::string& path, std::string& error);
    // Also writes the music and the effects apart, as they enter the master
    // stage (with its headroom, without its limiter), into `prefix` +
    // "-music.wav" and `prefix` + "-effects.wav"; false with a message when
    // either cannot be written.
    bool openStems(const std::string& prefix, std::string& error);
    void soundCall(const LoggedCall& call) override;
    // Mixes every frame up to and including `frame` (the first is 1).
    void mixThrough(int frame);
    // Completes the file's header and closes it.
    bool finish(std::string& error);

    int framesMixed() const { return framesMixed_; }
    // The lowest gain of the master stage's limiter in every mixed frame,
    // the first frame first.
    const std::vector<float>& lowestGains() const { return lowestGains_; }
    // The loudest sample written so far (0 to 32768).
    int peak() const { return peak_; }

private:
    int mixerVoice(VoiceHandle voice) const;
    bool finishFile(std::FILE*& file, std::string& error);

    VoiceBank bank_;
    std::FILE* file_ = nullptr;
    std::FILE* musicFile_ = nullptr;
    std::FILE* effectsFile_ = nullptr;
    std::vector<PcmSound*> sounds_;  // by handle - 1
    std::vector<int> voices_;        // the mixer's voice, by the platform's handle - 1
    int framesMixed_ = 0;
    int peak_ = 0;
    std::vector<float> lowestGains_;
    std::vector<std::int16_t> block_ = std::vector<std::int16_t>(2 * kSamplesPerFrame);
    std::vector<std::int16_t> musicBlock_ = std::vector<std::int16_t>(2 * kSamplesPerFrame);
    std::vector<std::int16_t> effectsBlock_ = std::vector<std::int16_t>(2 * kSamplesPerFrame);
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(kBytesPerFrame);
};

}  // namespace varkelo::replay
