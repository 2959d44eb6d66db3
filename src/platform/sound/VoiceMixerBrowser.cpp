// The browser's VoiceMixer: SDL's own audio (Web Audio underneath) opens the
// device and pulls the mix; there is no SDL2_mixer. The game's decoder
// decodes every file, as the desktop does for the game's own files.
#include <SDL.h>

#include <cstring>

#include "platform/Mp3Length.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/system/QuietStderr.h"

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

std::unique_ptr<PcmSound> VoiceMixer::decode(const char* path)
{
    if (!holdsWhatItsNameSays(path)) {
        return nullptr;
    }
    return decodeSoundFile(path);
}

}  // namespace varkelo
