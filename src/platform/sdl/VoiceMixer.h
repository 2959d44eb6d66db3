#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct Mix_Chunk;

namespace varkelo {

// Sound voices on SDL2_mixer: every voice has a mixer channel of its own and
// a gain of ours, applied per sample with saturation so that it may go above
// 1.0. Handles rise from 1 and are never reused; each remembers the channel
// it was given, and a channel that has since gone to a newer voice no longer
// answers to the old handle.
class VoiceMixer {
public:
    static constexpr int kChannels = 128;

    VoiceMixer();
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Opens the audio device; when there is none, SDL's dummy driver, so
    // the game runs on in silence. True when either is open. Idempotent.
    bool open();
    // Stops every voice and closes the device. Loaded sounds must be freed
    // before.
    void close();
    bool isOpen() const { return open_; }

    // Decodes a sound file completely; nullptr when it cannot be decoded.
    static Mix_Chunk* decode(const char* path);
    static void release(Mix_Chunk* chunk);

    // A new voice; the handle names no voice when nothing could be played.
    int play(Mix_Chunk* chunk, bool loop, float volume);
    void stop(int voice);
    void pause(int voice);
    void resume(int voice);
    void setVolume(int voice, float volume);
    bool isPlaying(int voice) const;
    // Halts every voice that is playing where it is, or lets those go on
    // again; voices paused on their own are left as they are.
    void holdAll(bool held);

    // The highest handle given so far (0 before the first voice).
    int lastVoice() const { return nextVoice_ - 1; }

private:
    struct Channel {
        int voice = 0;  // the newest voice given this channel; 0 for none
        std::atomic<float> gain{1.0f};
        std::uint16_t format = 0;
    };

    bool openDevice();
    int channelOf(int voice) const;
    static void applyGain(int channel, void* stream, int length, void* data);

    bool open_ = false;
    bool subsystemStarted_ = false;
    int nextVoice_ = 1;
    int nextChannel_ = 0;
    std::uint16_t format_ = 0;
    std::array<Channel, kChannels> channels_;
    bool held_ = false;
    std::array<bool, kChannels> heldChannels_{};
};

}  // namespace varkelo
