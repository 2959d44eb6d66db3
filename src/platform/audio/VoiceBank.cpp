#include "platform/audio/VoiceBank.h"

#include <algorithm>

namespace varkelo {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

}  // namespace

int VoiceBank::play(const PcmSound* sound, bool loop, float volume)
{
    const int handle = nextHandle_++;
    if (sound == nullptr || sound->frames() == 0) {
        return handle;  // nothing to hear: over before it starts
    }
    for (int step = 0; step < kVoices; ++step) {
        const int slot = (nextSlot_ + step) % kVoices;
        Voice& voice = voices_[static_cast<std::size_t>(slot)];
        if (voice.handle == 0) {
            voice = Voice{handle, sound, 0, loop, false, std::max(volume, 0.0f)};
            nextSlot_ = (slot + 1) % kVoices;
            return handle;
        }
    }
    return handle;
}

VoiceBank::Voice* VoiceBank::find(int voice)
{
    if (voice <= 0) {
        return nullptr;
    }
    for (Voice& candidate : voices_) {
        if (candidate.handle == voice) {
            return &candidate;
        }
    }
    return nullptr;
}

const VoiceBank::Voice* VoiceBank::find(int voice) const
{
    return const_cast<VoiceBank*>(this)->find(voice);
}

void VoiceBank::stop(int voice)
{
    if (Voice* found = find(voice)) {
        *found = Voice{};
    }
}

void VoiceBank::pause(int voice)
{
    if (Voice* found = find(voice)) {
        found->paused = true;
    }
}

void VoiceBank::resume(int voice)
{
    if (Voice* found = find(voice)) {
        found->paused = false;
    }
}

void VoiceBank::setVolume(int voice, float volume)
{
    if (Voice* found = find(voice)) {
        found->gain = std::max(volume, 0.0f);
    }
}

bool VoiceBank::isPlaying(int voice) const
{
    return find(voice) != nullptr;
}

void VoiceBank::stopAll()
{
    voices_.fill(Voice{});
}

void VoiceBank::mixVoice(Voice& voice, float* sum, int frames)
{
    const PcmSound& sound = *voice.sound;
    const std::size_t length = sound.frames();
    const std::int16_t* samples = sound.samples.data();
    const float gain = voice.gain * kSampleScale;
    int done = 0;
    while (done < frames) {
        const int run = static_cast<int>(std::min<std::size_t>(
            length - voice.position, static_cast<std::size_t>(frames - done)));
        float* to = sum + 2 * done;
        if (sound.channels == 1) {
            const std::int16_t* from = samples + voice.position;
            for (int i = 0; i < run; ++i) {
                const float value = static_cast<float>(from[i]) * gain;
                to[2 * i] += value;
                to[2 * i + 1] += value;
            }
        } else {
            const std::int16_t* from = samples + 2 * voice.position;
            for (int i = 0; i < 2 * run; ++i) {
                to[i] += static_cast<float>(from[i]) * gain;
            }
        }
        done += run;
        voice.position += static_cast<std::size_t>(run);
        if (voice.position == length) {
            if (!voice.loop) {
                voice = Voice{};
                return;
            }
            voice.position = 0;
        }
    }
}

void VoiceBank::render(std::int16_t* out, int frames)
{
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        std::fill_n(sum_.begin(), 2 * block, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.handle != 0 && !voice.paused) {
                mixVoice(voice, sum_.data(), block);
            }
        }
        master_.process(sum_.data(), out, block);
        out += 2 * block;
        frames -= block;
    }
}

}  // namespace varkelo
