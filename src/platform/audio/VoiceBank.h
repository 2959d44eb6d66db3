#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/EffectsBus.h"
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
    SoundBus bus = SoundBus::Music;
    // An effect's last start (the mix's frame) and where it was placed.
    std::uint64_t lastStart = 0;
    int place = -1;  // -1: never started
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

// Sounds longer than this, in seconds, are music; every shorter one is an
// effect.
constexpr double kMusicLongerThan = 10.0;

// The bus of a sound this many frames long.
inline SoundBus busOfSound(std::size_t frames)
{
    return static_cast<double>(frames) > kMusicLongerThan * kMixRate ? SoundBus::Music
                                                                     : SoundBus::Effects;
}

// The voices of the mix and the mixing itself, on a fixed set of voices so
// that starting one allocates nothing. Handles rise from 1 and are never
// reused; a handle whose voice has ended, or that never got one because all
// were busy, is ignored. A paused voice holds its voice and its place.
//
// Music voices are summed as they are. Effect voices go through the effects
// bus, and a crowd of one effect is thinned where it would only pile up: a
// voice started while another of the same sound is still in its first
// milliseconds comes in quieter (the two would sound as one, only louder),
// at most a few voices of one effect are heard at once (the oldest fades
// out, though it counts as playing to its end), and an effect started again
// soon after its last start is placed a little left or right of it (the far
// side a little quieter and a fraction of a millisecond later, as a sound
// from that side reaches the ears), so a stream of shots or hits spreads
// across both sides while a lone sound stays in the middle.
//
// Nothing in here knows about threads or devices: the owner calls it from
// one thread at a time.
class VoiceBank {
public:
    static constexpr int kVoices = 128;
    // The most stereo frames mixed in one go; render() takes any number.
    static constexpr int kBlockFrames = 512;
    // A voice started within this many frames of the last start of its
    // effect (50 ms) counts as a restart; the n-th restart within that time
    // plays at 1 / (n + 1) of its volume.
    static constexpr int kRestartFrames = 2205;
    // The most voices of one effect heard at once.
    static constexpr int kMostOfOneEffect = 4;
    // How long a voice that gives way to a newer one takes to fade (5 ms).
    static constexpr int kGiveWayFrames = 220;
    // An effect started again within this many frames of its last start
    // (250 ms) takes the next place across the sides.
    static constexpr int kSpreadFrames = 11025;
    // The far side of a sound placed all the way out comes this many frames
    // late (0.7 ms).
    static constexpr int kMostSideDelay = 30;

    // The two buses as they enter the master stage, with its headroom,
    // each interleaved and as many frames as the mix.
    struct Stems {
        std::int16_t* music = nullptr;
        std::int16_t* effects = nullptr;
    };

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
    // With `stems`, the music and the effects apart as well.
    void render(std::int16_t* out, int frames, const Stems* stems = nullptr);

    MasterStage& master() { return master_; }
    EffectsBus& effects() { return effects_; }

private:
    struct Voice {
        int handle = 0;  // 0: free
        const PcmSound* sound = nullptr;
        SoundStream* stream = nullptr;  // for a streamed sound
        std::size_t position = 0;       // next frame of the sound
        bool loop = false;
        bool paused = false;
        float gain = 1.0f;
        float left = 1.0f;  // the sides' share: 1 and 1 in the middle
        float right = 1.0f;
        int leftDelay = 0;  // frames a side comes late, away from the middle
        int rightDelay = 0;
        std::uint64_t started = 0;  // the mix's frame when it started
        int fading = -1;            // frames of its fade left; -1: not fading
    };

    Voice* find(int voice);
    const Voice* find(int voice) const;
    void mixVoice(Voice& voice, float* sum, int frames);
    void release(Voice& voice);
    // The effects' crowd rules for a voice about to start.
    void joinCrowd(Voice& voice, PcmSound& sound);

    std::array<Voice, kVoices> voices_{};
    int nextHandle_ = 1;
    int nextSlot_ = 0;
    std::array<float, 2 * kBlockFrames> sum_{};
    std::array<float, 2 * kBlockFrames> effectSum_{};
    std::uint64_t clock_ = 0;  // stereo frames mixed so far
    std::array<std::int16_t, 2 * kBlockFrames> streamed_{};
    EffectsBus effects_;
    MasterStage master_;
};

}  // namespace varkelo
