// The voices of the mixer, the same behind every device: the desktop's
// (platform/sound/VoiceMixer.cpp) and the browser's (VoiceMixerBrowser.cpp there).
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/audio/VoiceMixer.h"

namespace varkelo {

namespace {

constexpr int kOutputChannels = 2;

using Guard = std::lock_guard<std::mutex>;

}  // namespace

// The bank drops its pointers to the sound while the lock keeps the mix out. The sound itself is
// freed when the parameter is destroyed, after its voices have ended.
void VoiceMixer::release(std::unique_ptr<PcmSound> sound)
{
    const Guard guard(lock_);
    bank_.stopSound(sound.get());
}

int VoiceMixer::play(PcmSound* sound, bool loop, float volume)
{
    const Guard guard(lock_);
    // Without a device nothing plays, but the handle is still used up.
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
    // Locked even for a plain question, since the device's thread may be ending this very voice in
    // its mix. The answer can be out of date once the lock is let go.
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
    // A held mix returns before the bank is asked, so neither its clock nor a voice's position
    // moves. The buffer is zeroed in full: 512 frames of two 16-bit samples are 2048 bytes.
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
    // Only the flag changes, so each voice keeps its own paused state; the next render sees it.
    held_ = held;
}

// Runs on the device's thread for every buffer it plays.
namespace {

std::atomic<VoiceMixer::OutputTap> outputTap{nullptr};
std::atomic<void*> outputTapData{nullptr};

}  // namespace

void VoiceMixer::tapOutput(OutputTap tap, void* data)
{
    outputTap.store(nullptr);
    outputTapData.store(data);
    outputTap.store(tap);
}

void VoiceMixer::feed(void* data, std::uint8_t* stream, int length)
{
    auto& mixer = *static_cast<VoiceMixer*>(data);
    // The length counts bytes and a stereo frame takes 4, so 2048 bytes give 512 frames.
    const int frames = length / (kOutputChannels * static_cast<int>(sizeof(std::int16_t)));
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    // render takes the lock itself, and the mutex is not recursive, so it must not be held here.
    // It is free again before the tap runs.
    mixer.render(samples, frames);
    if (const OutputTap tap = outputTap.load(); tap != nullptr) {
        tap(outputTapData.load(), samples, frames);
    }
}

}  // namespace varkelo
