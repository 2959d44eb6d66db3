/*
 * Keeps a fixed set of voice slots and mixes those in use into 16-bit stereo. play() claims a slot
 * whose handle is 0 and returns a handle by which the other calls find the voice again; release()
 * empties the slot when the sound ends or is stopped. render() works block by block: voices are
 * summed by bus, the effects pass through their compressor, and both sums meet in the master
 * stage. It also advances clock_, the frame count by which joinCrowd() judges how closely starts
 * follow each other.
 */
#include "platform/audio/VoiceBank.h"

#include <algorithm>
#include <cmath>

namespace varkelo {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Where the starts of an effect that follow each other closely sit, in turn:
// the first in the middle, then left and right of it (-1 is all left, 1 all
// right).
constexpr std::array<float, 5> kCrowdPlaces = {0.0f, -0.4f, 0.4f, -0.2f, 0.2f};

// Applies the same headroom as the master stage, so that a stem has the level its sound has in the
// mix before limiting: 1.0 becomes about 23170.
std::int16_t toStemSample(float value)
{
    const long sample = std::lrint(value * MasterStage::kHeadroom * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(sample, -32767L, 32767L));
}

}  // namespace

// A handle is returned even when nothing can play: for an empty sound, a decoder that cannot be
// made, or no free slot. isPlaying() is then false for it, as for a sound that has ended.
int VoiceBank::play(PcmSound* sound, bool loop, float volume)
{
    const int handle = nextHandle_++;
    if (sound == nullptr || sound->frames() == 0) {
        return handle;  // nothing to hear: over before it starts
    }
    for (int step = 0; step < kVoices; ++step) {
        const int slot = (nextSlot_ + step) % kVoices;
        Voice& voice = voices_[static_cast<std::size_t>(slot)];
        if (voice.handle != 0) {
            continue;
        }
        SoundStream* stream = nullptr;
        // Each voice needs a decoder to itself, so an idle one is reused and a new one made only
        // when all are busy. The sound owns them; the plain pointer stays valid when the vector
        // grows, since only the unique_ptr moves.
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
            stream->rewind();
            stream->inUse = true;
        }
        voice = Voice{handle, sound, stream, 0, loop, false, std::max(volume, 0.0f)};
        voice.started = clock_;
        if (sound->bus == SoundBus::Effects) {
            // The gain must be set before this call, which divides it.
            joinCrowd(voice, *sound);
        }
        nextSlot_ = (slot + 1) % kVoices;
        return handle;
    }
    return handle;
}

// Keeps many copies of one effect from piling up. Copies already giving way are not counted. The
// new one is made quieter for each recent start, the oldest is faded out when there are too many,
// and the new one gets a place to the side.
void VoiceBank::joinCrowd(Voice& fresh, PcmSound& sound)
{
    int heard = 0;
    int restarts = 0;
    Voice* oldest = nullptr;
    for (Voice& other : voices_) {
        if (&other == &fresh || other.handle == 0 || other.sound != fresh.sound ||
            other.fading >= 0) {
            continue;
        }
        ++heard;
        if (clock_ - other.started < static_cast<std::uint64_t>(kRestartFrames)) {
            ++restarts;
        }
        // Handles only count up from one play() to the next, so the lowest is the oldest voice.
        if (oldest == nullptr || other.handle < oldest->handle) {
            oldest = &other;
        }
    }
    // With two other copies started within kRestartFrames, the new one plays at a third of its
    // volume.
    fresh.gain /= static_cast<float>(restarts + 1);
    if (heard >= kMostOfOneEffect) {
        oldest->fading = kGiveWayFrames;
    }
    const bool soon =
        sound.place >= 0 && clock_ - sound.lastStart < static_cast<std::uint64_t>(kSpreadFrames);
    // Starts in quick succession walk through the places and wrap round after the fifth; a pause
    // of kSpreadFrames or more goes back to the middle.
    sound.place = soon ? (sound.place + 1) % static_cast<int>(kCrowdPlaces.size()) : 0;
    sound.lastStart = clock_;
    const float place = kCrowdPlaces[static_cast<std::size_t>(sound.place)];
    // Only the far side is turned down: place 0.4 gives left 0.6 and right 1, and the left side is
    // also the one delayed below.
    fresh.left = place > 0.0f ? 1.0f - place : 1.0f;
    fresh.right = place < 0.0f ? 1.0f + place : 1.0f;
    // The delay reads earlier samples again, which a decoder that only runs forward cannot offer.
    if (fresh.stream == nullptr) {
        const int delay = static_cast<int>(std::lround(std::fabs(place) * kMostSideDelay));
        (place > 0.0f ? fresh.leftDelay : fresh.rightDelay) = delay;
    }
}

// The decoder has to be handed back before the voice is cleared, as the pointer to it is lost
// then. It stays with the sound for the next voice.
void VoiceBank::release(Voice& voice)
{
    if (voice.stream != nullptr) {
        voice.stream->inUse = false;
    }
    voice = Voice{};
}

VoiceBank::Voice* VoiceBank::find(int voice)
{
    // Free slots hold handle 0, so a search for 0 would otherwise return an empty voice.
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

// Voices hold plain pointers to their sound, so this must run before a sound that may still be
// playing is destroyed.
void VoiceBank::stopSound(const PcmSound* sound)
{
    for (Voice& voice : voices_) {
        if (voice.handle != 0 && voice.sound == sound) {
            release(voice);
        }
    }
}

// Adds up to `frames` frames to sum, which the caller has cleared. A loop can take several runs:
// at position 900 of 1000, a block of 256 takes 100 frames, then 156 from the start.
void VoiceBank::mixVoice(Voice& voice, float* sum, int frames)
{
    const PcmSound& sound = *voice.sound;
    const std::size_t length = sound.frames();
    const auto channels = static_cast<std::size_t>(sound.channels);
    const float gain = voice.gain * kSampleScale;
    const float left = gain * voice.left;
    const float right = gain * voice.right;
    int done = 0;
    while (done < frames) {
        std::size_t run =
            std::min(length - voice.position, static_cast<std::size_t>(frames - done));
        const std::int16_t* from = nullptr;
        if (voice.stream != nullptr) {
            const std::size_t wanted = run;
            run = voice.stream->read(streamed_.data(), wanted);
            if (run < wanted) {
                // Without this, a looping voice whose decoder yields nothing would rewind forever,
                // as done would never grow.
                if (run == 0 && voice.position == 0) {
                    release(voice);  // a decoder with nothing to give
                    return;
                }
                // Moves the position so that adding run below lands exactly on length: with 40 of
                // 100 wanted frames at 900, it becomes 960, then 1000.
                voice.position = length - run;  // the decoder ran out early: its end
            }
            from = streamed_.data();
        } else {
            from = sound.samples.data() + channels * voice.position;
        }
        float* to = sum + 2 * done;
        // Mono reads the same sample for both sides.
        const std::size_t step = channels == 1 ? 0 : 1;
        if (voice.leftDelay + voice.rightDelay > 0 && voice.fading < 0) {
            // A sound decoded whole, one side a little late.
            const std::int16_t* start = sound.samples.data();
            const auto at = [&](std::size_t i, int delay, std::size_t side) -> float {
                const std::size_t frame = voice.position + i;
                if (frame < static_cast<std::size_t>(delay)) {
                    return 0.0f;
                }
                return start[channels * (frame - static_cast<std::size_t>(delay)) + side];
            };
            for (std::size_t i = 0; i < run; ++i) {
                to[2 * i] += at(i, voice.leftDelay, 0) * left;
                to[2 * i + 1] += at(i, voice.rightDelay, step) * right;
            }
        } else if (voice.fading < 0) {
            for (std::size_t i = 0; i < run; ++i) {
                to[2 * i] += static_cast<float>(from[channels * i]) * left;
                to[2 * i + 1] += static_cast<float>(from[channels * i + step]) * right;
            }
        } else {
            // Giving way: down to silence, then on to its end unheard.
            constexpr float kFadeStep = 1.0f / static_cast<float>(kGiveWayFrames);
            // fading keeps its value between blocks, so the fade may span several. At 0 the voice
            // adds nothing more but still advances and holds its slot.
            for (std::size_t i = 0; i < run && voice.fading > 0; ++i, --voice.fading) {
                const float share = static_cast<float>(voice.fading) * kFadeStep;
                to[2 * i] += static_cast<float>(from[channels * i]) * left * share;
                to[2 * i + 1] += static_cast<float>(from[channels * i + step]) * right * share;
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

void VoiceBank::render(std::int16_t* out, int frames, const Stems* stems)
{
    std::int16_t* music = stems != nullptr ? stems->music : nullptr;
    std::int16_t* effects = stems != nullptr ? stems->effects : nullptr;
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        std::fill_n(sum_.begin(), 2 * block, 0.0f);
        std::fill_n(effectSum_.begin(), 2 * block, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.handle != 0 && !voice.paused) {
                const bool effect = voice.sound->bus == SoundBus::Effects;
                mixVoice(voice, effect ? effectSum_.data() : sum_.data(), block);
            }
        }
        // Has to come after all voices are summed and before the stems and the final sum, both of
        // which take the compressed effects.
        effects_.process(effectSum_.data(), sum_.data(), block);
        if (music != nullptr && effects != nullptr) {
            for (int i = 0; i < 2 * block; ++i) {
                music[i] = toStemSample(sum_[static_cast<std::size_t>(i)]);
                effects[i] = toStemSample(effectSum_[static_cast<std::size_t>(i)]);
            }
            music += 2 * block;
            effects += 2 * block;
        }
        for (int i = 0; i < 2 * block; ++i) {
            sum_[static_cast<std::size_t>(i)] += effectSum_[static_cast<std::size_t>(i)];
        }
        master_.process(sum_.data(), out, block);
        out += 2 * block;
        frames -= block;
        clock_ += static_cast<std::uint64_t>(block);
    }
}

}  // namespace varkelo
