#include "platform/sdl/VoiceMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <optional>

#include "platform/sdl/QuietStderr.h"

namespace varkelo {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;

}  // namespace

VoiceMixer::VoiceMixer() = default;

VoiceMixer::~VoiceMixer()
{
    close();
}

bool VoiceMixer::openDevice()
{
    // No format changes allowed: SDL converts to what we ask for, so the
    // gain always sees 16-bit samples.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) !=
        0) {
        return false;
    }
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    format_ = format;
    return true;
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
    Mix_AllocateChannels(kChannels);
    for (int channel = 0; channel < kChannels; ++channel) {
        channels_[static_cast<std::size_t>(channel)].voice = 0;
        channels_[static_cast<std::size_t>(channel)].format = format_;
        Mix_Volume(channel, MIX_MAX_VOLUME);
    }
    return true;
}

void VoiceMixer::close()
{
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    for (Channel& channel : channels_) {
        channel.voice = 0;
    }
}

Mix_Chunk* VoiceMixer::decode(const char* path)
{
    return Mix_LoadWAV(path);
}

void VoiceMixer::release(Mix_Chunk* chunk)
{
    if (chunk != nullptr) {
        Mix_FreeChunk(chunk);
    }
}

int VoiceMixer::play(Mix_Chunk* chunk, bool loop, float volume)
{
    const int voice = nextVoice_++;
    if (!open_ || chunk == nullptr) {
        return voice;
    }
    int free = -1;
    for (int step = 0; step < kChannels; ++step) {
        const int channel = (nextChannel_ + step) % kChannels;
        if (Mix_Playing(channel) == 0) {
            free = channel;
            break;
        }
    }
    if (free < 0) {
        return voice;
    }
    nextChannel_ = (free + 1) % kChannels;
    Channel& channel = channels_[static_cast<std::size_t>(free)];
    // The mixer drops a channel's effects whenever its sound ends, so the
    // gain goes on again for every voice, before the sound starts.
    Mix_UnregisterAllEffects(free);
    channel.gain.store(std::max(volume, 0.0f), std::memory_order_relaxed);
    channel.voice = voice;
    Mix_Volume(free, MIX_MAX_VOLUME);
    Mix_RegisterEffect(free, &VoiceMixer::applyGain, nullptr, &channel);
    if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
        channel.voice = 0;
        Mix_UnregisterAllEffects(free);
    }
    return voice;
}

int VoiceMixer::channelOf(int voice) const
{
    if (voice <= 0 || !open_) {
        return -1;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channels_[static_cast<std::size_t>(channel)].voice == voice) {
            return channel;
        }
    }
    return -1;
}

void VoiceMixer::stop(int voice)
{
    const int channel = channelOf(voice);
    if (channel < 0) {
        return;
    }
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)].voice = 0;
}

void VoiceMixer::pause(int voice)
{
    const int channel = channelOf(voice);
    if (channel < 0 || Mix_Playing(channel) == 0) {
        return;
    }
    Mix_Pause(channel);
    if (Mix_Paused(channel) == 0) {
        // The mixer marks a pause with the time in milliseconds since SDL
        // started, and that is 0 in the very first millisecond.
        SDL_Delay(1);
        Mix_Pause(channel);
    }
}

void VoiceMixer::resume(int voice)
{
    const int channel = channelOf(voice);
    if (channel >= 0 && Mix_Playing(channel) != 0) {
        Mix_Resume(channel);
    }
}

void VoiceMixer::setVolume(int voice, float volume)
{
    const int channel = channelOf(voice);
    if (channel >= 0) {
        channels_[static_cast<std::size_t>(channel)].gain.store(std::max(volume, 0.0f),
                                                                std::memory_order_relaxed);
    }
}

bool VoiceMixer::isPlaying(int voice) const
{
    // A paused channel still counts as playing.
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// Runs on the audio thread, on the channel's own copy of its samples before
// they are mixed.
void VoiceMixer::applyGain(int, void* stream, int length, void* data)
{
    const Channel& channel = *static_cast<const Channel*>(data);
    const float gain = channel.gain.load(std::memory_order_relaxed);
    if (gain == 1.0f) {
        return;
    }
    if (channel.format == AUDIO_S16SYS) {
        auto* samples = static_cast<Sint16*>(stream);
        const int count = length / static_cast<int>(sizeof(Sint16));
        for (int i = 0; i < count; ++i) {
            const float scaled = static_cast<float>(samples[i]) * gain;
            samples[i] = static_cast<Sint16>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
    } else if (channel.format == AUDIO_F32SYS) {
        auto* samples = static_cast<float*>(stream);
        const int count = length / static_cast<int>(sizeof(float));
        for (int i = 0; i < count; ++i) {
            samples[i] = std::clamp(samples[i] * gain, -1.0f, 1.0f);
        }
    }
}

}  // namespace varkelo
