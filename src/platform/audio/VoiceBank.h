#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/MasterStage.h"

namespace varkelo {

// Samples per second of every sound and of the mix.
constexpr int kMixRate = 44100;

// Decodes a long sound as it plays; one per voice that plays it.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Back to the sound's first frame.
    virtual void rewind() = 0;
    // The next frames, up to `frames` of them; fewer only at the end.
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;

    bool inUse = false;  // by a voice
};

// A sound at the mix rate, 16-bit, one channel (played on both sides) or two
// interleaved: decoded whole in `samples`, or, when `makeStream` is set,
// `streamedFrames` long and decoded as it plays.
struct PcmSound {
    std::vector<std::int16_t> samples;
    int channels = 1;
    std::function<std::unique_ptr<SoundStream>()> makeStream;
    std::size_t streamedFrames = 0;
    // Made as more voices play the sound at once, then kept for the next.
    std::vector<std::unique_ptr<SoundStream>> streams;

    std::size_t frames() const
    {
        if (makeStream) {
            return streamedFrames;
        }
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// The voices of the mix and the mixing itself, on a fixed set of voices so
// that starting one allocates nothing. Handles rise from 1 and are never
// reused; a handle whose voice has ended, or that never got one because all
// were busy, is ignored. A paused voice holds its voice and its place.
//
// Nothing in here knows about threads or devices: the owner calls it from
// one thread at a time.
class VoiceBank {
public:
    static constexpr int kVoices = 128;
    // The most stereo frames mixed in one go; render() takes any number.
    static constexpr int kBlockFrames = 512;

    // A new voice, started at once; the sounds outlive their voices. A
    // negative volume counts as 0.
    int play(PcmSound* sound, bool loop, float volume);
    void stop(int voice);
    void pause(int voice);
    void resume(int voice);
    void setVolume(int voice, float volume);
    // From play until the voice ends or is stopped, paused or not.
    bool isPlaying(int voice) const;
    // Ends every voice; handles keep rising.
    void stopAll();
    // Ends every voice that plays `sound`, so that it can be freed.
    void stopSound(const PcmSound* sound);
    // The highest handle given so far (0 before the first voice).
    int lastVoice() const { return nextHandle_ - 1; }

    // Mixes the next `frames` stereo frames of every playing voice through
    // the master stage into `out` (interleaved), moving the voices on.
    void render(std::int16_t* out, int frames);

    MasterStage& master() { return master_; }

private:
    struct Voice {
        int handle = 0;  // 0: free
        const PcmSound* sound = nullptr;
        SoundStream* stream = nullptr;  // for a streamed sound
        std::size_t position = 0;       // next frame of the sound
        bool loop = false;
        bool paused = false;
        float gain = 1.0f;
    };

    Voice* find(int voice);
    const Voice* find(int voice) const;
    void mixVoice(Voice& voice, float* sum, int frames);
    void release(Voice& voice);

    std::array<Voice, kVoices> voices_{};
    int nextHandle_ = 1;
    int nextSlot_ = 0;
    std::array<float, 2 * kBlockFrames> sum_{};
    std::array<std::int16_t, 2 * kBlockFrames> streamed_{};
    MasterStage master_;
};

}  // namespace varkelo
