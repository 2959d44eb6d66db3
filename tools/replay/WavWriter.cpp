/*
 * Turns the sound calls of a run into 16-bit stereo samples and writes them as up to three WAV
 * files: the full mix, the music and the effects. soundCall changes the voices in the shared bank,
 * and mixThrough then renders that bank one frame at a time and appends each block to the files
 * that are open. The files must be opened before the first frame is mixed, because finish works
 * out each file's size from the number of frames mixed. Until finish runs, a file's header states
 * zero bytes of samples.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/LoadFailure.h"
#include "platform/audio/Mp3Stream.h"
#ifdef _WIN32
#include "platform/WideText.h"
#endif

namespace varkelo::replay {

namespace {

// Low byte first, as WAV needs on any machine: 2940 (0x0B7C) becomes 7C 0B 00 00.
void putU32(std::uint8_t* to, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        to[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putU16(std::uint8_t* to, std::uint16_t value)
{
    to[0] = static_cast<std::uint8_t>(value);
    to[1] = static_cast<std::uint8_t>(value >> 8);
}

// The 44-byte header of a PCM WAV holding `dataBytes` of samples.
std::vector<std::uint8_t> header(std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> bytes(44);
    std::uint8_t* at = bytes.data();
    const auto text = [&](const char* four, int offset) {
        for (int i = 0; i < 4; ++i) {
            at[offset + i] = static_cast<std::uint8_t>(four[i]);
        }
    };
    text("RIFF", 0);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples. kMaxFrames
    // keeps this sum within 32 bits.
    putU32(at + 4, 36 + dataBytes);
    text("WAVE", 8);
    text("fmt ", 12);
    putU32(at + 16, 16);
    putU16(at + 20, 1);  // integer PCM
    putU16(at + 22, 2);
    putU32(at + 24, kMixRate);
    // Two channels of 2 bytes make 4 bytes per sample pair, so 44100 * 4 = 176400 bytes a second.
    putU32(at + 28, kMixRate * 4);
    putU16(at + 32, 4);
    putU16(at + 34, 16);
    text("data", 36);
    putU32(at + 40, dataBytes);
    return bytes;
}

std::FILE* createWav(const std::string& path)
{
#ifdef _WIN32
    // The path is UTF-8 text; Windows' narrow calls would read it in a code page.
    std::FILE* file = _wfopen(widen(path).c_str(), L"wb");
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    // Holds the header's place, so that samples start at byte 44 and finishFile can later
    // overwrite it with the real size.
    const std::vector<std::uint8_t> empty = header(0);
    if (file != nullptr && std::fwrite(empty.data(), 1, empty.size(), file) != empty.size()) {
        std::fclose(file);
        file = nullptr;
    }
    return file;
}

void writeSamples(std::FILE* file, const std::vector<std::int16_t>& samples,
                  std::vector<std::uint8_t>& bytes)
{
    if (file == nullptr) {
        return;
    }
    // `bytes` must be exactly twice as long as `samples`, since all of it is written: 1470 samples
    // fill 2940 bytes.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        putU16(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
    }
    // A failed write is not reported here; it leaves the stream's error flag set, which finishFile
    // reads.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

}  // namespace

WavWriter::~WavWriter()
{
    for (std::FILE* file : {file_, musicFile_, effectsFile_}) {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    // The bank is a member and outlives this body, so its voices are stopped before the sounds
    // they were given are deleted.
    bank_.stopAll();
    for (PcmSound* sound : sounds_) {
        delete sound;
    }
}

bool WavWriter::open(const std::string& path, std::string& error)
{
    if (path.empty()) {
        return true;
    }
    file_ = createWav(path);
    if (file_ == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WavWriter::openStems(const std::string& prefix, std::string& error)
{
    musicFile_ = createWav(prefix + "-music.wav");
    effectsFile_ = createWav(prefix + "-effects.wav");
    // If just one of the two opened, it stays open until finish or the destructor closes it.
    if (musicFile_ == nullptr || effectsFile_ == nullptr) {
        error = "cannot write " + prefix + (musicFile_ == nullptr ? "-music.wav" : "-effects.wav");
        return false;
    }
    return true;
}

int WavWriter::mixerVoice(VoiceHandle voice) const
{
    // Handles count from 1; one outside the list gives 0, the value that also fills unused places.
    if (voice < 1 || voice > static_cast<int>(voices_.size())) {
        return 0;
    }
    return voices_[static_cast<std::size_t>(voice) - 1];
}

void WavWriter::soundCall(const LoggedCall& call)
{
    switch (call.op) {
        case LoggedCall::Op::LoadSound:
            // Only a handle beyond the list is decoded; the list then owns the sound, and skipped
            // handles hold null.
            if (call.handle > static_cast<int>(sounds_.size())) {
                PcmSound* sound = decodeSoundFile(call.path.c_str()).release();
                if (sound == nullptr) {
                    // Where the game itself would fail to load it.
                    std::fprintf(stderr, "%s\n",
                                 loadFailureMessage(AssetType::Sound, call.path).text.c_str());
                    std::exit(1);
                }
                sounds_.resize(static_cast<std::size_t>(call.handle), nullptr);
                sounds_[static_cast<std::size_t>(call.handle) - 1] = sound;
            }
            break;
        case LoggedCall::Op::PlaySound: {
            PcmSound* sound = nullptr;
            if (call.handle >= 1 && call.handle <= static_cast<int>(sounds_.size())) {
                sound = sounds_[static_cast<std::size_t>(call.handle) - 1];
            }
            // The max keeps a low handle from shrinking the list: with 5 voices known, playing
            // voice 2 leaves the size at 5.
            voices_.resize(std::max(voices_.size(), static_cast<std::size_t>(call.voice)), 0);
            voices_[static_cast<std::size_t>(call.voice) - 1] =
                bank_.play(sound, call.loop, call.volume);
            break;
        }
        case LoggedCall::Op::StopVoice:
            bank_.stop(mixerVoice(call.voice));
            break;
        case LoggedCall::Op::PauseVoice:
            bank_.pause(mixerVoice(call.voice));
            break;
        case LoggedCall::Op::ResumeVoice:
            bank_.resume(mixerVoice(call.voice));
            break;
        case LoggedCall::Op::SetVoiceVolume:
            bank_.setVolume(mixerVoice(call.voice), call.volume);
            break;
        default:
            break;
    }
}

void WavWriter::mixThrough(int frame)
{
    // Continues from the last mixed frame, so repeating a frame number adds nothing, and a jump
    // from 1 to 3 mixes both 2 and 3.
    while (framesMixed_ < frame && framesMixed_ < kMaxFrames) {
        const VoiceBank::Stems stems{musicBlock_.data(), effectsBlock_.data()};
        bank_.render(block_.data(), kSamplesPerFrame, musicFile_ != nullptr ? &stems : nullptr);
        // Taken once per block, so that entry n - 1 belongs to frame n.
        lowestGains_.push_back(bank_.master().takeLowestGain());
        for (const std::int16_t sample : block_) {
            // The negation is done in int, so -32768 gives 32768 without overflow.
            peak_ = std::max(peak_, sample < 0 ? -sample : static_cast<int>(sample));
        }
        writeSamples(file_, block_, bytes_);
        writeSamples(musicFile_, musicBlock_, bytes_);
        writeSamples(effectsFile_, effectsBlock_, bytes_);
        ++framesMixed_;
    }
}

bool WavWriter::finishFile(std::FILE*& file, std::string& error)
{
    if (file == nullptr) {
        return true;
    }
    const auto dataBytes = static_cast<std::uint32_t>(framesMixed_) * kBytesPerFrame;
    const std::vector<std::uint8_t> complete = header(dataBytes);
    const bool written = std::ferror(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0 &&
                         std::fwrite(complete.data(), 1, complete.size(), file) == complete.size();
    // Closes even after a failure, and counts its own result because closing may still flush
    // buffered bytes.
    const bool closed = std::fclose(file) == 0;
    // Cleared so that the destructor does not close it again.
    file = nullptr;
    if (!written || !closed) {
        error = "cannot write the WAV file";
        return false;
    }
    return true;
}

bool WavWriter::finish(std::string& error)
{
    bool done = finishFile(file_, error);
    // The call stands before `&& done`, so an earlier failure does not keep the remaining files
    // from being completed.
    done = finishFile(musicFile_, error) && done;
    done = finishFile(effectsFile_, error) && done;
    return done;
}

}  // namespace varkelo::replay
