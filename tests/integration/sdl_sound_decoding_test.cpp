#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/sdl/VoiceMixer.h"

namespace varkelo {
namespace {

namespace fs = std::filesystem;

std::vector<std::int16_t> readAll(SoundStream& stream, std::size_t limit)
{
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> block(777);
    while (samples.size() < limit) {
        const std::size_t got = stream.read(block.data(), block.size());
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(got));
        if (got < block.size()) {
            break;
        }
    }
    return samples;
}

// Every sound file of the game, decoded as the game decodes it, against the
// mixer's own whole decoding of it: the music is streamed with the very same
// length and the same samples (within a step of rounding), from its start
// again on every loop; the effects are kept whole and unchanged.
TEST(SoundDecoding, TheMusicStreamsAsTheWholeFileDecodesAndTheEffectsStayWhole)
{
    VoiceMixer mixer;
    ASSERT_TRUE(mixer.openOffline());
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
        std::vector<std::int16_t> whole;
        const auto* stereo = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        for (std::size_t i = 0; i < chunk->alen / 4; ++i) {
            ASSERT_EQ(stereo[2 * i], stereo[2 * i + 1]);
            whole.push_back(stereo[2 * i]);
        }
        Mix_FreeChunk(chunk);

        const std::unique_ptr<PcmSound> sound(VoiceMixer::decode(path.c_str()));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->frames(), whole.size());
        const bool isMusic = entry.path().parent_path().filename() == "Musics";
        EXPECT_EQ(static_cast<bool>(sound->makeStream), isMusic);
        if (!isMusic) {
            EXPECT_TRUE(sound->samples == whole);
            continue;
        }
        ++streamed;
        EXPECT_TRUE(sound->samples.empty());
        const std::unique_ptr<SoundStream> stream = sound->makeStream();
        ASSERT_NE(stream, nullptr);
        const std::vector<std::int16_t> first = readAll(*stream, whole.size() + 10000);
        ASSERT_EQ(first.size(), whole.size());
        int largestDifference = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            largestDifference = std::max(largestDifference, std::abs(first[i] - whole[i]));
        }
        EXPECT_LE(largestDifference, 1);
        stream->rewind();
        const std::vector<std::int16_t> again = readAll(*stream, 5 * 44100);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin()));
    }
    EXPECT_EQ(streamed, 4);
}

}  // namespace
}  // namespace varkelo
