#include "Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Canvas.h"
#include "Synth.h"

namespace assetgen {

namespace {

// Lets unique_ptr close the encoder on every way out of encode, including the throws.
struct LameDeleter {
    void operator()(lame_global_flags* gfp) const { lame_close(gfp); }
};

// Clamping first keeps loud samples from overflowing a short. The scale is symmetric: 1.0 gives
// 32767, -1.0 gives -32767, and 2.0 also ends at 32767.
short toPcm(float v)
{
    const float clamped = std::clamp(v, -1.0f, 1.0f);
    return static_cast<short>(std::lround(clamped * 32767.0f));
}

}  // namespace

namespace {

// Encodes one side (right null) or two.
void encode(const std::string& path, const std::vector<float>& left,
            const std::vector<float>* right, int kilobitsPerSecond)
{
    std::unique_ptr<lame_global_flags, LameDeleter> gfp(lame_init());
    if (!gfp) {
        throw std::runtime_error("cannot start the MP3 encoder");
    }
    lame_set_in_samplerate(gfp.get(), kSampleRate);
    lame_set_out_samplerate(gfp.get(), kSampleRate);
    lame_set_num_channels(gfp.get(), right != nullptr ? 2 : 1);
    lame_set_mode(gfp.get(), right != nullptr ? JOINT_STEREO : MONO);
    lame_set_brate(gfp.get(), kilobitsPerSecond);
    lame_set_VBR(gfp.get(), vbr_off);
    // The long stereo music takes the encoder's faster search: at this bit
    // rate it loses nothing audible on these voices and keeps the build quick.
    lame_set_quality(gfp.get(), right != nullptr ? 7 : 5);
    // From 192 kbit/s on, the music keeps its top octave up to the edge of
    // hearing, as the effects beside it do.
    if (kilobitsPerSecond >= 192) {
        lame_set_lowpassfreq(gfp.get(), 19500);
    }
    lame_set_write_id3tag_automatic(gfp.get(), 0);
    lame_set_bWriteVbrTag(gfp.get(), 1);
    if (lame_init_params(gfp.get()) < 0) {
        throw std::runtime_error("cannot set up the MP3 encoder");
    }

    if (right != nullptr && right->size() != left.size()) {
        throw std::runtime_error("the two sides differ in length for " + path);
    }
    std::vector<short> pcm(left.size());
    std::transform(left.begin(), left.end(), pcm.begin(), toPcm);
    std::vector<short> pcmRight;
    if (right != nullptr) {
        pcmRight.resize(right->size());
        std::transform(right->begin(), right->end(), pcmRight.begin(), toPcm);
    }
    const short* second = right != nullptr ? pcmRight.data() : pcm.data();

    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    int used = lame_encode_buffer(gfp.get(), pcm.data(), second, static_cast<int>(pcm.size()),
                                  mp3.data(), static_cast<int>(mp3.size()));
    if (used < 0) {
        throw std::runtime_error("MP3 encoding failed for " + path);
    }
    const int flushed =
        lame_encode_flush(gfp.get(), mp3.data() + used, static_cast<int>(mp3.size()) - used);
    if (flushed < 0) {
        throw std::runtime_error("MP3 encoding failed for " + path);
    }
    used += flushed;
    mp3.resize(static_cast<std::size_t>(used));

    // The first frame of the stream is a placeholder that the encoder reserved for
    // its info frame; now that the stream is complete, fill it in.
    unsigned char tag[4096];
    const std::size_t tagSize = lame_get_lametag_frame(gfp.get(), tag, sizeof(tag));
    if (tagSize == 0 || tagSize > mp3.size()) {
        throw std::runtime_error("no MP3 info frame for " + path);
    }
    std::copy(tag, tag + tagSize, mp3.begin());

    makeFolders(std::filesystem::path(path).parent_path().string());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    const std::size_t written = std::fwrite(mp3.data(), 1, mp3.size(), file);
    std::fclose(file);
    if (written != mp3.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

void writeMp3(const std::string& path, const std::vector<float>& samples, int kilobitsPerSecond)
{
    encode(path, samples, nullptr, kilobitsPerSecond);
}

void writeMp3(const std::string& path, const std::vector<float>& left,
              const std::vector<float>& right, int kilobitsPerSecond)
{
    encode(path, left, &right, kilobitsPerSecond);
}

}  // namespace assetgen
