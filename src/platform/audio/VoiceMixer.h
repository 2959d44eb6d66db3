#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/VoiceBank.h"

namespace varkelo {

// Sound voices on the sound device: SDL opens the device, the game's own
// decoder (platform/audio) decodes the files, and our voice bank (fixed
// voices, a gain of ours per voice that may go above 1.0, and the master
// stage) makes every sample the device plays. Handles rise from 1 and are
// never reused.
//
// Opened offline, nothing is sent to the device and the owner pulls the mix
// with render() instead, through the very same voices and master stage.
class VoiceMixer {
public:
    VoiceMixer();
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Opens the audio device; when there is none, SDL's dummy driver, so
    // the game runs on in silence. True when either is open. Idempotent.
    bool open();
    // Opens only what decoding needs; the mix is pulled with render().
    bool openOffline();
    // Stops every voice and closes the device.
    void close();
    bool isOpen() const { return open_; }

    // Decodes a sound file (the mixer must be open): completely, or, for a
    // long MP3, as it plays. nullptr when it cannot be decoded or is named
    // .mp3 but is no MP3 (see holdsWhatItsNameSays).
    static std::unique_ptr<PcmSound> decode(const char* path);
    // Stops every voice that plays the sound, then frees it.
    void release(std::unique_ptr<PcmSound> sound);

    // A new voice; the handle names no voice when nothing could be played.
    int play(PcmSound* sound, bool loop, float volume);
    void stop(int voice);
    void pause(int voice);
    void resume(int voice);
    void setVolume(int voice, float volume);
    bool isPlaying(int voice) const;
    // Halts every voice where it is (the mix is silence and no voice moves
    // on), or lets them all go on again; a voice paused on its own stays
    // paused.
    void holdAll(bool held);

    // The highest handle given so far (0 before the first voice).
    int lastVoice() const;

    // Offline: the next `frames` stereo frames of the mix.
    void render(std::int16_t* out, int frames);
    // The lowest gain the master stage's limiter applied since the last
    // call (1 when it did not limit).
    float takeLowestGain();

    // Sees every buffer handed to the sound device, after the master stage,
    // on the device's thread (tests measure what is played with it); nullptr
    // stops it.
    using OutputTap = void (*)(void* data, const std::int16_t* samples, int frames);
    static void tapOutput(OutputTap tap, void* data);

private:
    bool openDevice();
    static std::unique_ptr<PcmSound> decodeWave(const char* path);
    static void feed(void* data, std::uint8_t* stream, int length);

    bool open_ = false;
    bool offline_ = false;
    bool subsystemStarted_ = false;
    bool hooked_ = false;
    std::uint32_t device_ = 0;  // SDL's audio device, 0 when none is open
    bool held_ = false;
    // The device's thread mixes while the game starts and stops voices.
    mutable std::mutex lock_;
    VoiceBank bank_;
};

}  // namespace varkelo
