/*
 * Times the decoding of all the game's PNG pictures to RGBA, once with the game's own decoder and
 * once with stb_image. Both benchmarks collect the same sorted list of paths before timing starts,
 * and one iteration decodes the whole list. Each reports the number of pictures and the decoded
 * megabytes, so equal counters show that the two did equal work.
 */
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/PictureFile.h"

namespace {

// Throws if the folder does not exist under the working directory. The extension is compared by
// case, so a file ending in .PNG is passed over.
std::vector<std::string> everyPicture()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Resources/Images")) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            paths.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting gives both benchmarks the same sequence of files.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Decoding every picture of the game to RGBA, as start-up does, file by
// file (libpng). Run from the folder that holds Resources/.
void BM_DecodeEveryPicture(benchmark::State& state)
{
    const std::vector<std::string> paths = everyPicture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again each pass, so the counter shows one pass and not the total of all
        // iterations.
        bytes = 0;
        for (const std::string& path : paths) {
            varkelo::DecodedPicture picture;
            std::string error;
            if (!varkelo::decodePicture(path.c_str(), picture, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            bytes += picture.rgba.size();
            benchmark::DoNotOptimize(picture.rgba.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(paths.size());
    state.counters["decodedMB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DecodeEveryPicture)->Unit(benchmark::kMillisecond);

// The same pictures through stb_image into a buffer of the same kind: what
// the game would take with that reader instead.
void BM_DecodeEveryPictureStb(benchmark::State& state)
{
    const std::vector<std::string> paths = everyPicture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& path : paths) {
            int width = 0;
            int height = 0;
            int channels = 0;
            // The final 4 asks for RGBA whatever the file holds; channels receives the file's own
            // count and is not used.
            stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
            if (pixels == nullptr) {
                state.SkipWithError(stbi_failure_reason());
                return;
            }
            // The copy into a vector is part of the measured cost. Widening before multiplying
            // keeps the byte count out of int arithmetic.
            const std::vector<std::uint8_t> rgba(
                pixels,
                pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
            stbi_image_free(pixels);
            bytes += rgba.size();
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(paths.size());
    state.counters["decodedMB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DecodeEveryPictureStb)->Unit(benchmark::kMillisecond);

}  // namespace
