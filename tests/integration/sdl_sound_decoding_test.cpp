#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/audio/VoiceMixer.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

// Up to `limit` frames of `channels` interleaved samples each.
std::vector<std::int16_t> readAll(SoundStream& stream, int channels, std::size_t limit)
{
    const auto width = static_cast<std::size_t>(channels);
    std::vector<std::int16_t> samples;
    const std::size_t frames = 777;
    std::vector<std::int16_t> block(frames * width);
    while (samples.size() < limit * width) {
        const std::size_t got = stream.read(block.data(), frames);
        samples.insert(samples.end(), block.begin(),
                       block.begin() + static_cast<long>(got * width));
        if (got < frames) {
            break;
        }
    }
    return samples;
}

// Every sound file of the game, decoded as the game decodes it, against the
// mixer's own whole decoding of it: a mono file keeps one channel and a
// stereo file two; the music is streamed with the very same length and the
// same samples (within a step of rounding), from its start again on every
// loop; the effects are kept whole and unchanged.
TEST(SoundDecoding, TheMusicStreamsAsTheWholeFileDecodesAndTheEffectsStayWhole)
{
    // SDL2_mixer, the decoder the game's is held against, decodes for a
    // stereo device of its own, which plays into nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    struct CloseMixer {
        ~CloseMixer()
        {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } closeMixer;
    int streamed = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(test::binDir()) / "Resources")) {
        if (entry.path().extension() != ".mp3") {
            continue;
        }
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr);
        // Decoded for the stereo device: a mono file has both sides alike.
        const auto* stereo = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::vector<std::int16_t> both(stereo, stereo + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        bool same = true;
        for (std::size_t i = 0; i + 1 < both.size() && same; i += 2) {
            same = both[i] == both[i + 1];
        }
        const int channels = same ? 1 : 2;
        std::vector<std::int16_t> whole;
        for (std::size_t i = 0; i < both.size(); i += 2) {
            whole.push_back(both[i]);
            if (!same) {
                whole.push_back(both[i + 1]);
            }
        }

        const std::unique_ptr<PcmSound> sound = VoiceMixer::decode(path.c_str());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->channels, channels);
        EXPECT_EQ(sound->frames(), whole.size() / static_cast<std::size_t>(channels));
        const bool isMusic = entry.path().parent_path().filename() == "Musics";
        EXPECT_EQ(static_cast<bool>(sound->makeStream), isMusic);
        if (!isMusic) {
            // The game's own decoder rounds a few samples of some files one
            // step away from the mixer's conversion; never more.
            ASSERT_EQ(sound->samples.size(), whole.size());
            int step = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                step = std::max(step, std::abs(sound->samples[i] - whole[i]));
            }
            EXPECT_LE(step, 1);
            continue;
        }
        ++streamed;
        EXPECT_TRUE(sound->samples.empty());
        const std::unique_ptr<SoundStream> stream = sound->makeStream();
        ASSERT_NE(stream, nullptr);
        const std::vector<std::int16_t> first = readAll(*stream, channels, sound->frames() + 10000);
        ASSERT_EQ(first.size(), whole.size());
        int largestDifference = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            largestDifference = std::max(largestDifference, std::abs(first[i] - whole[i]));
        }
        EXPECT_LE(largestDifference, 1);
        stream->rewind();
        const std::vector<std::int16_t> again = readAll(*stream, channels, 5 * 44100);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin()));
    }
    EXPECT_EQ(streamed, 4);
}

}  // namespace
}  // namespace varkelo
