#include "platform/audio/Mp3Stream.h"

#include <mpg123.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace varkelo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// One decoder reading the file's bytes from memory.
class Mp3Stream final : public SoundStream {
public:
    explicit Mp3Stream(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}
    ~Mp3Stream() override
    {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // 16-bit samples at the mix rate, in the file's own channels.
    bool open()
    {
        static const bool started = mpg123_init() == MPG123_OK;
        handle_ = started ? mpg123_new(nullptr, nullptr) : nullptr;
        return handle_ != nullptr &&
               mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK &&
               mpg123_format_none(handle_) == MPG123_OK &&
               mpg123_format(handle_, kMixRate, MPG123_MONO | MPG123_STEREO,
                             MPG123_ENC_SIGNED_16) == MPG123_OK &&
               mpg123_replace_reader_handle(handle_, &Mp3Stream::readBytes, &Mp3Stream::seekBytes,
                                            nullptr) == MPG123_OK &&
               mpg123_open_handle(handle_, this) == MPG123_OK;
    }

    // The length in frames and the channels; false when the file is not
    // one to decode this way.
    bool measure(std::size_t& frames, int& channels)
    {
        long rate = 0;
        int encoding = 0;
        if (mpg123_scan(handle_) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            rate != kMixRate || encoding != MPG123_ENC_SIGNED_16 ||
            (channels != 1 && channels != 2)) {
            return false;
        }
        const off_t length = mpg123_length(handle_);
        if (length <= 0) {
            return false;
        }
        frames = static_cast<std::size_t>(length);
        channels_ = channels;
        return true;
    }

    // Opened afresh: seeking back leaves the decoder with some of what it
    // heard last, and the loop would not sound as the first pass did.
    void rewind() override
    {
        mpg123_close(handle_);
        cursor_ = 0;
        if (mpg123_open_handle(handle_, this) != MPG123_OK) {
            cursor_ = bytes_->size();  // nothing more to read
        }
    }

    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels_);
        auto* to = reinterpret_cast<unsigned char*>(out);
        std::size_t filled = 0;
        while (filled < frames * frameBytes) {
            std::size_t got = 0;
            const int result =
                mpg123_read(handle_, to + filled, frames * frameBytes - filled, &got);
            filled += got;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                break;  // the end, or a fault: either way no more
            }
        }
        return filled / frameBytes;
    }

private:
    static mpg123_ssize_t readBytes(void* data, void* to, std::size_t count)
    {
        auto& stream = *static_cast<Mp3Stream*>(data);
        const Bytes& bytes = *stream.bytes_;
        const std::size_t left = bytes.size() - stream.cursor_;
        const std::size_t taken = count < left ? count : left;
        std::memcpy(to, bytes.data() + stream.cursor_, taken);
        stream.cursor_ += taken;
        return static_cast<mpg123_ssize_t>(taken);
    }

    static off_t seekBytes(void* data, off_t offset, int whence)
    {
        auto& stream = *static_cast<Mp3Stream*>(data);
        const auto size = static_cast<off_t>(stream.bytes_->size());
        off_t to = offset;
        if (whence == SEEK_CUR) {
            to += static_cast<off_t>(stream.cursor_);
        } else if (whence == SEEK_END) {
            to += size;
        }
        if (to < 0 || to > size) {
            return -1;
        }
        stream.cursor_ = static_cast<std::size_t>(to);
        return to;
    }

    std::shared_ptr<const Bytes> bytes_;
    std::size_t cursor_ = 0;
    mpg123_handle* handle_ = nullptr;
    int channels_ = 1;
};

std::shared_ptr<const Bytes> readFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    auto bytes = std::make_shared<Bytes>();
    // Room for the whole file at once, so that it is not copied as it grows.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0) {
            bytes->reserve(static_cast<std::size_t>(size));
        }
    }
    std::rewind(file);
    unsigned char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + count);
    }
    std::fclose(file);
    return bytes;
}

// The game's short sounds were first decoded through the sound device's
// format converter, which widens a mono file to stereo in floating point
// eight samples at a time and converts the few stereo samples left over at
// the end on their own, scaled by 32767/32768 and cut toward zero: one step
// nearer silence. The same step is taken here, so that every sound is,
// sample for sample, what the game has always played.
void matchDeviceConverter(std::vector<std::int16_t>& mono)
{
    constexpr std::size_t kGroup = 4;  // mono frames that fill eight stereo samples
    for (std::size_t i = mono.size() - mono.size() % kGroup; i < mono.size(); ++i) {
        const int value = mono[i];
        if (value > 0) {
            mono[i] = static_cast<std::int16_t>(value - 1);
        } else if (value < 0 && value > -32768) {
            mono[i] = static_cast<std::int16_t>(value + 1);
        }
    }
}

}  // namespace

std::unique_ptr<PcmSound> openStreamedMp3(const char* path, double seconds)
{
    const std::shared_ptr<const Bytes> bytes = readFile(path);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto first = std::make_unique<Mp3Stream>(bytes);
    std::size_t frames = 0;
    int channels = 0;
    if (!first->open() || !first->measure(frames, channels) ||
        static_cast<double>(frames) <= seconds * kMixRate) {
        return nullptr;
    }
    auto sound = std::make_unique<PcmSound>();
    sound->channels = channels;
    sound->streamedFrames = frames;
    sound->makeStream = [bytes, channels]() -> std::unique_ptr<SoundStream> {
        auto stream = std::make_unique<Mp3Stream>(bytes);
        std::size_t length = 0;
        int sameChannels = 0;
        if (!stream->open() || !stream->measure(length, sameChannels) || sameChannels != channels) {
            return nullptr;
        }
        return stream;
    };
    first->rewind();
    sound->streams.push_back(std::move(first));
    return sound;
}

std::unique_ptr<PcmSound> decodeMp3(const char* path)
{
    const std::shared_ptr<const Bytes> bytes = readFile(path);
    if (bytes == nullptr) {
        return nullptr;
    }
    Mp3Stream stream(bytes);
    std::size_t frames = 0;
    int channels = 0;
    if (!stream.open() || !stream.measure(frames, channels)) {
        return nullptr;
    }
    stream.rewind();
    auto sound = std::make_unique<PcmSound>();
    sound->channels = channels;
    std::vector<std::int16_t>& samples = sound->samples;
    constexpr std::size_t kChunk = 4096;
    std::size_t got = 0;
    do {
        const std::size_t at = samples.size();
        samples.resize(at + kChunk * static_cast<std::size_t>(channels));
        got = stream.read(samples.data() + at, kChunk);
        samples.resize(at + got * static_cast<std::size_t>(channels));
    } while (got == kChunk);
    if (samples.empty()) {
        return nullptr;
    }
    if (channels == 1) {
        matchDeviceConverter(samples);
    } else {
        bool same = true;
        for (std::size_t i = 0; i + 1 < samples.size() && same; i += 2) {
            same = samples[i] == samples[i + 1];
        }
        if (same) {
            for (std::size_t i = 0; 2 * i < samples.size(); ++i) {
                samples[i] = samples[2 * i];
            }
            samples.resize(samples.size() / 2);
            sound->channels = 1;
        }
    }
    return sound;
}

std::unique_ptr<PcmSound> decodeSoundFile(const char* path)
{
    std::unique_ptr<PcmSound> sound = openStreamedMp3(path, kStreamSoundsLongerThan);
    if (sound == nullptr) {
        sound = decodeMp3(path);
    }
    if (sound != nullptr) {
        sound->bus = busOfSound(sound->frames());
    }
    return sound;
}

}  // namespace varkelo
