#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/PictureFile.h"

namespace {

// Decoding every picture of the game to RGBA, as start-up does, file by
// file. Run from the folder that holds Resources/.
void BM_DecodeEveryPicture(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Resources/Images")) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::size_t bytes = 0;
    for (auto _ : state) {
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

}  // namespace
