#include "platform/Mp3Length.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace varkelo {

namespace {

struct FrameHeader {
    int length = 0;  // bytes, header included
    int samples = 0;
    int sampleRate = 0;
    bool mono = false;
    bool mpeg1 = false;
};

// Layer III bit rates in kbit/s, by MPEG-1 or MPEG-2/2.5 and the 4-bit index.
constexpr int kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

bool parseHeader(const std::uint8_t* p, FrameHeader& header)
{
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) {
        return false;
    }
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: layer III
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) {
        return false;
    }
    header.mpeg1 = version == 3;
    const int divisor = version == 3 ? 1 : (version == 2 ? 2 : 4);
    header.sampleRate = kSampleRates[rateIndex] / divisor;
    header.samples = header.mpeg1 ? 1152 : 576;
    const int bitRate = kBitRates[header.mpeg1 ? 0 : 1][bitRateIndex] * 1000;
    const int padding = (p[2] >> 1) & 1;
    header.length = header.samples / 8 * bitRate / header.sampleRate + padding;
    header.mono = (p[3] >> 6) == 3;
    return header.length > 4;
}

std::size_t skipId3(const std::vector<std::uint8_t>& data)
{
    if (data.size() >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        const std::size_t size = (static_cast<std::size_t>(data[6] & 0x7f) << 21) |
                                 (static_cast<std::size_t>(data[7] & 0x7f) << 14) |
                                 (static_cast<std::size_t>(data[8] & 0x7f) << 7) |
                                 static_cast<std::size_t>(data[9] & 0x7f);
        return 10 + size;
    }
    return 0;
}

// An Xing or Info frame carries no audio; its encoder tag may give the delay
// and padding in samples that the decoder drops.
bool readInfoFrame(const std::vector<std::uint8_t>& data, std::size_t at, const FrameHeader& header,
                   long& trimmed)
{
    const std::size_t sideInfo = header.mpeg1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    const std::size_t tag = at + 4 + sideInfo;
    if (tag + 8 > data.size()) {
        return false;
    }
    const bool xing =
        data[tag] == 'X' && data[tag + 1] == 'i' && data[tag + 2] == 'n' && data[tag + 3] == 'g';
    const bool info =
        data[tag] == 'I' && data[tag + 1] == 'n' && data[tag + 2] == 'f' && data[tag + 3] == 'o';
    if (!xing && !info) {
        return false;
    }
    const std::uint32_t flags = data[tag + 7];
    std::size_t offset = tag + 8;
    offset += (flags & 1) ? 4 : 0;    // frame count
    offset += (flags & 2) ? 4 : 0;    // byte count
    offset += (flags & 4) ? 100 : 0;  // seek table
    offset += (flags & 8) ? 4 : 0;    // quality
    // The encoder tag: 9 bytes of version, then 12 bytes of other fields, then
    // 12 bits of delay and 12 bits of padding.
    const std::size_t delayAt = offset + 21;
    if (delayAt + 3 <= data.size() && at + header.length >= delayAt + 3) {
        const long delay = (data[delayAt] << 4) | (data[delayAt + 1] >> 4);
        const long padding = ((data[delayAt + 1] & 0x0f) << 8) | data[delayAt + 2];
        trimmed = delay + padding;
    }
    return true;
}

double mp3DurationSeconds(const std::vector<std::uint8_t>& data)
{
    std::size_t at = skipId3(data);
    long samples = 0;
    long trimmed = 0;
    int sampleRate = 0;
    bool first = true;
    bool inSync = false;
    while (at + 4 <= data.size()) {
        FrameHeader header;
        if (!parseHeader(&data[at], header)) {
            ++at;  // resynchronise
            inSync = false;
            continue;
        }
        // A stray sync pattern is not a frame: away from a run of frames, a
        // header counts only when the next frame's header follows it.
        const std::size_t next = at + static_cast<std::size_t>(header.length);
        FrameHeader following;
        if (!inSync && !(next + 4 <= data.size() && parseHeader(&data[next], following))) {
            ++at;
            continue;
        }
        inSync = true;
        if (first) {
            first = false;
            sampleRate = header.sampleRate;
            if (readInfoFrame(data, at, header, trimmed)) {
                at += static_cast<std::size_t>(header.length);
                continue;
            }
        }
        samples += header.samples;
        at += static_cast<std::size_t>(header.length);
    }
    if (sampleRate == 0) {
        return 0.0;
    }
    const long played = samples > trimmed ? samples - trimmed : 0;
    return static_cast<double>(played) / sampleRate;
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    // Read at once at the size the file has; a stream that cannot tell its
    // size is read to its end.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0) {
        file.clear();
        file.seekg(0);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

}  // namespace

double mp3DurationSeconds(const std::string& path)
{
    return mp3DurationSeconds(fileBytes(path));
}

bool isMp3File(const std::string& path)
{
    const std::vector<std::uint8_t> data = fileBytes(path);
    // The decoder tells the kind of a file by its first bytes, whatever its
    // name: an MP3 starts with its tag or its first frame.
    FrameHeader first;
    const bool startsAsMp3 =
        (data.size() >= 3 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') ||
        (data.size() >= 4 && parseHeader(data.data(), first));
    return startsAsMp3 && mp3DurationSeconds(data) > 0.0;
}

bool holdsWhatItsNameSays(const std::string& path)
{
    const std::string suffix = ".mp3";
    const bool namedMp3 = path.size() >= suffix.size() &&
                          path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    return !namedMp3 || isMp3File(path);
}

}  // namespace varkelo
