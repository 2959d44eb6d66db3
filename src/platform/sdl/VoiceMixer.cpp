#include "platform/sdl/VoiceMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <optional>

#include "platform/Mp3Length.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/sdl/QuietStderr.h"

namespace varkelo {

namespace {

constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;

using Guard = std::lock_guard<std::mutex>;

}  // namespace

VoiceMixer::VoiceMixer() = default;

VoiceMixer::~VoiceMixer()
{
    close();
}

bool VoiceMixer::openDevice()
{
    // No format changes allowed: SDL converts to what we ask for, so decoded
    // sounds and the device both have 16-bit stereo samples at the mix rate.
    return Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) ==
           0;
}

bool VoiceMixer::openOffline()
{
    if (open_) {
        return true;
    }
    offline_ = true;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return open();
}

bool VoiceMixer::open()
{
    if (open_) {
        return true;
    }
    // Each driver that finds no device prints lines of its own, on the way in
    // and out; one line of ours says what it comes to.
    std::optional<QuietStderr> quiet(std::in_place);
    if (!subsystemStarted_ && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
    }
    Mix_Init(MIX_INIT_MP3);
    open_ = subsystemStarted_ && openDevice();
    if (!open_) {
        // No usable device: the dummy driver plays into nothing at the real
        // pace, so voices start and end just as they would.
        if (subsystemStarted_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemStarted_ = false;
        }
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystemStarted_ = true;
            open_ = openDevice();
        }
        quiet.reset();
        reportNoSound();
    }
    if (!open_) {
        return false;
    }
    // The mixer's own channels stay unused: every sample comes from the bank.
    Mix_AllocateChannels(0);
    if (!offline_) {
        Mix_HookMusic(&VoiceMixer::feed, this);
        hooked_ = true;
    }
    return true;
}

void VoiceMixer::close()
{
    if (open_) {
        if (hooked_) {
            Mix_HookMusic(nullptr, nullptr);
            hooked_ = false;
        }
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    const Guard guard(lock_);
    bank_.stopAll();
}

PcmSound* VoiceMixer::decode(const char* path)
{
    // The mixer tells a file's kind by its first bytes: a file named .mp3
    // must be an MP3.
    if (!holdsWhatItsNameSays(path)) {
        return nullptr;
    }
    // The game's own files, as the WAV writer decodes them too; the mixer
    // only decodes what is not an MP3 at the mix rate.
    if (std::unique_ptr<PcmSound> decoded = decodeSoundFile(path)) {
        return decoded.release();
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (chunk == nullptr) {
        return nullptr;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t frames = chunk->alen / (kOutputChannels * sizeof(std::int16_t));
    // The game's files are mono; decoded for a stereo device both sides are
    // the same, and then one of them is all there is to keep.
    bool same = true;
    for (std::size_t frame = 0; frame < frames && same; ++frame) {
        same = samples[2 * frame] == samples[2 * frame + 1];
    }
    auto* sound = new PcmSound;
    sound->channels = same ? 1 : 2;
    if (same) {
        sound->samples.resize(frames);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            sound->samples[frame] = samples[2 * frame];
        }
    } else {
        sound->samples.assign(samples, samples + 2 * frames);
    }
    Mix_FreeChunk(chunk);
    sound->bus = busOfSound(frames);
    return sound;
}

}  // namespace varkelo
