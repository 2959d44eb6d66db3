#include "platform/sdl/VoiceMixer.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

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
    // No format changes allowed: SDL converts to what we ask for, so the
    // device takes 16-bit stereo samples at the mix rate, as the bank mixes.
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kChunkFrames;
    wanted.callback = &VoiceMixer::feed;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) {
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool VoiceMixer::openOffline()
{
    // Decoding needs no device, and the owner pulls the mix with render().
    if (!open_) {
        offline_ = true;
        open_ = true;
    }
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
    return open_;
}

void VoiceMixer::close()
{
    if (device_ != 0) {
        // Closing waits for the device's thread to leave the mix.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    open_ = false;
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    const Guard guard(lock_);
    bank_.stopAll();
}

PcmSound* VoiceMixer::decode(const char* path)
{
    // A file named .mp3 must be an MP3; the game's own decoder decodes it,
    // as the WAV writer does.
    if (!holdsWhatItsNameSays(path)) {
        return nullptr;
    }
    if (std::unique_ptr<PcmSound> decoded = decodeSoundFile(path)) {
        return decoded.release();
    }
    return decodeWave(path);
}

// Any other sound is a WAV file, converted by SDL to 16-bit samples at the
// mix rate in its own channels, and kept as mono when both sides are alike.
PcmSound* VoiceMixer::decodeWave(const char* path)
{
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path, &spec, &data, &length) == nullptr) {
        return nullptr;
    }
    const int channels = spec.channels == 1 ? 1 : kOutputChannels;
    SDL_AudioCVT convert;
    std::vector<std::uint8_t> bytes;
    const int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq,
                                        AUDIO_S16SYS, static_cast<Uint8>(channels), kMixRate);
    if (built >= 0) {
        bytes.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
        std::memcpy(bytes.data(), data, length);
        convert.buf = bytes.data();
        convert.len = static_cast<int>(length);
    }
    SDL_FreeWAV(data);
    if (built < 0 || (built > 0 && SDL_ConvertAudio(&convert) != 0)) {
        return nullptr;
    }
    const std::size_t converted = built > 0 ? static_cast<std::size_t>(convert.len_cvt) : length;
    const std::size_t frames = converted / (static_cast<std::size_t>(channels) * 2);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    bool same = channels == 2;
    for (std::size_t frame = 0; frame < frames && same; ++frame) {
        same = samples[2 * frame] == samples[2 * frame + 1];
    }
    auto sound = std::make_unique<PcmSound>();
    if (same) {
        sound->channels = 1;
        sound->samples.resize(frames);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            sound->samples[frame] = samples[2 * frame];
        }
    } else {
        sound->channels = channels;
        sound->samples.assign(samples, samples + frames * static_cast<std::size_t>(channels));
    }
    if (sound->samples.empty()) {
        return nullptr;
    }
    sound->bus = busOfSound(frames);
    return sound.release();
}

}  // namespace varkelo
