// The browser's VoiceMixer: SDL's own audio (Web Audio underneath) opens the
// device and pulls the mix; there is no SDL2_mixer. The game's decoder
// decodes every file, as the desktop does for the game's own files.
#include <SDL.h>

#include <cstring>

#include "platform/Mp3Length.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/VoiceMixer.h"

namespace varkelo {

namespace {

constexpr int kOutputChannels = 2;
// About 11 ms a buffer at the mix rate: less than a frame late.
constexpr int kChunkFrames = 512;

using Guard = std::lock_guard<std::mutex>;

SDL_AudioDeviceID device = 0;

}  // namespace

VoiceMixer::VoiceMixer() = default;

VoiceMixer::~VoiceMixer()
{
    close();
}

bool VoiceMixer::openDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kChunkFrames;
    wanted.callback = offline_ ? nullptr : &VoiceMixer::feed;
    wanted.userdata = this;
    if (offline_) {
        return true;
    }
    SDL_AudioSpec got{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool VoiceMixer::openOffline()
{
    if (open_) {
        return true;
    }
    offline_ = true;
    return open();
}

bool VoiceMixer::open()
{
    if (open_) {
        return true;
    }
    if (!subsystemStarted_ && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
    }
    open_ = subsystemStarted_ && openDevice();
    if (!open_) {
        // No Web Audio: the game plays on in silence, voices still counted.
        reportNoSound();
        open_ = true;
    }
    hooked_ = device != 0;
    return true;
}

// The page's sound device stays open as long as the page: Web Audio may still
// ask a closed device for a buffer. A run's end only stops its voices and
// lets go of a pause's hold.
void VoiceMixer::close()
{
    const Guard guard(lock_);
    bank_.stopAll();
    held_ = false;
}

PcmSound* VoiceMixer::decode(const char* path)
{
    if (!holdsWhatItsNameSays(path)) {
        return nullptr;
    }
    return decodeSoundFile(path).release();
}

void VoiceMixer::release(PcmSound* sound)
{
    {
        const Guard guard(lock_);
        bank_.stopSound(sound);
    }
    delete sound;
}

int VoiceMixer::play(PcmSound* sound, bool loop, float volume)
{
    const Guard guard(lock_);
    return bank_.play(open_ ? sound : nullptr, loop, volume);
}

void VoiceMixer::stop(int voice)
{
    const Guard guard(lock_);
    bank_.stop(voice);
}

void VoiceMixer::pause(int voice)
{
    const Guard guard(lock_);
    bank_.pause(voice);
}

void VoiceMixer::resume(int voice)
{
    const Guard guard(lock_);
    bank_.resume(voice);
}

void VoiceMixer::setVolume(int voice, float volume)
{
    const Guard guard(lock_);
    bank_.setVolume(voice, volume);
}

bool VoiceMixer::isPlaying(int voice) const
{
    const Guard guard(lock_);
    return bank_.isPlaying(voice);
}

int VoiceMixer::lastVoice() const
{
    const Guard guard(lock_);
    return bank_.lastVoice();
}

void VoiceMixer::render(std::int16_t* out, int frames)
{
    const Guard guard(lock_);
    if (held_) {
        std::memset(out, 0, static_cast<std::size_t>(frames) * kOutputChannels * sizeof *out);
        return;
    }
    bank_.render(out, frames);
}

float VoiceMixer::takeLowestGain()
{
    const Guard guard(lock_);
    return bank_.master().takeLowestGain();
}

void VoiceMixer::holdAll(bool held)
{
    const Guard guard(lock_);
    held_ = held;
}

void VoiceMixer::feed(void* data, std::uint8_t* stream, int length)
{
    auto& mixer = *static_cast<VoiceMixer*>(data);
    const int frames = length / (kOutputChannels * static_cast<int>(sizeof(std::int16_t)));
    mixer.render(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace varkelo
