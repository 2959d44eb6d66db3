/*
 * Mixes the playing voices into 16-bit stereo. play puts a sound into a free slot; render adds
 * each unpaused voice into a float sum, block by block, and passes the sum to the master stage.
 * Callers hold handles, not slots, so a late call on an ended voice finds nothing. A streamed
 * voice borrows a decoder from its sound, marked by inUse, and release hands it back, so a voice
 * must end through release.
 */
#include "platform/audio/VoiceBank.h"

#include <algorithm>

namespace varkelo {

namespace {

// Brings 16-bit samples to the range where 1.0 is full scale, as the master stage expects.
constexpr float kSampleScale = 1.0f / 32768.0f;

}  // namespace

int VoiceBank::play(PcmSound* sound, bool loop, float volume)
{
    // Taken before any check, so a call that starts nothing still returns a number of its own that
    // names no voice.
    const int handle = nextHandle_++;
    if (sound == nullptr || sound->frames() == 0) {
        return handle;  // nothing to hear: over before it starts
    }
    for (int step = 0; step < kVoices; ++step) {
        // The search begins after the slot given out last and wraps round: with nextSlot_ at 127,
        // the second step looks at slot 0.
        const int slot = (nextSlot_ + step) % kVoices;
        Voice& voice = voices_[static_cast<std::size_t>(slot)];
        if (voice.handle != 0) {
            continue;
        }
        SoundStream* stream = nullptr;
        if (sound->makeStream) {
            for (const std::unique_ptr<SoundStream>& kept : sound->streams) {
                if (!kept->inUse) {
                    stream = kept.get();
                    break;
                }
            }
            if (stream == nullptr) {
                std::unique_ptr<SoundStream> made = sound->makeStream();
                if (made == nullptr) {
                    return handle;
                }
                stream = made.get();
                sound->streams.push_back(std::move(made));
            }
            // A kept decoder still stands where its last voice left it.
            stream->rewind();
            stream->inUse = true;
        }
        voice = Voice{handle, sound, stream, 0, loop, false, std::max(volume, 0.0f)};
        nextSlot_ = (slot + 1) % kVoices;
        return handle;
    }
    return handle;
}

void VoiceBank::release(Voice& voice)
{
    if (voice.stream != nullptr) {
        voice.stream->inUse = false;
    }
    voice = Voice{};
}

VoiceBank::Voice* VoiceBank::find(int voice)
{
    // Free slots carry handle 0, so looking up 0 would otherwise return one of them as a voice.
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
        release(*found);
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
    for (Voice& voice : voices_) {
        release(voice);
    }
}

void VoiceBank::stopSound(const PcmSound* sound)
{
    for (Voice& voice : voices_) {
        if (voice.handle != 0 && voice.sound == sound) {
            release(voice);
        }
    }
}

void VoiceBank::mixVoice(Voice& voice, float* sum, int frames)
{
    const PcmSound& sound = *voice.sound;
    const std::size_t length = sound.frames();
    const auto channels = static_cast<std::size_t>(sound.channels);
    const float gain = voice.gain * kSampleScale;
    int done = 0;
    while (done < frames) {
        // A run stops at the sound's end. With 1000 frames, position 900 and 512 wanted, it is 100
        // frames, and a looping voice takes the other 412 from the start.
        std::size_t run =
            std::min(length - voice.position, static_cast<std::size_t>(frames - done));
        const std::int16_t* from = nullptr;
        if (voice.stream != nullptr) {
            const std::size_t wanted = run;
            run = voice.stream->read(streamed_.data(), wanted);
            if (run < wanted) {
                // Without this, a looping voice whose decoder gives nothing from the start would
                // go round here for ever, since done would not grow.
                if (run == 0 && voice.position == 0) {
                    release(voice);  // a decoder with nothing to give
                    return;
                }
                // Set so that adding run below lands exactly on length: if 30 of 100 wanted frames
                // come at position 900 of 1000, 970 + 30 takes the usual path for an end or a
                // loop.
                voice.position = length - run;  // the decoder ran out early: its end
            }
            from = streamed_.data();
        } else {
            from = sound.samples.data() + channels * voice.position;
        }
        float* to = sum + 2 * done;
        if (channels == 1) {
            for (std::size_t i = 0; i < run; ++i) {
                const float value = static_cast<float>(from[i]) * gain;
                to[2 * i] += value;
                to[2 * i + 1] += value;
            }
        } else {
            for (std::size_t i = 0; i < 2 * run; ++i) {
                to[i] += static_cast<float>(from[i]) * gain;
            }
        }
        done += static_cast<int>(run);
        voice.position += run;
        if (voice.position == length) {
            if (!voice.loop) {
                release(voice);
                return;
            }
            voice.position = 0;
            if (voice.stream != nullptr) {
                voice.stream->rewind();
            }
        }
    }
}

void VoiceBank::render(std::int16_t* out, int frames)
{
    while (frames > 0) {
        // sum_ and streamed_ have room for kBlockFrames stereo frames, so longer requests are
        // split.
        const int block = std::min(frames, kBlockFrames);
        std::fill_n(sum_.begin(), 2 * block, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.handle != 0 && !voice.paused) {
                mixVoice(voice, sum_.data(), block);
            }
        }
        // Runs even when no voice plays, so that the frames still held for the look-ahead come
        // out.
        master_.process(sum_.data(), out, block);
        out += 2 * block;
        frames -= block;
    }
}

}  // namespace varkelo
