// varkelo-loudness FILE...: how loud each WAV the replay tool wrote sounds
// (integrated, in LUFS), and how alike its two sides are, one line a file.
#include <cstdio>
#include <string>
#include <vector>

#include "Loudness.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: varkelo-loudness FILE.wav...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::int16_t> samples;
        std::string error;
        if (!varkelo::replay::readStereoWav(argv[i], samples, error)) {
            std::fprintf(stderr, "varkelo-loudness: %s\n", error.c_str());
            status = 1;
            continue;
        }
        const std::size_t frames = samples.size() / 2;
        std::printf("%s loudness %.1f LUFS correlation %.3f seconds %.1f\n", argv[i],
                    varkelo::replay::integratedLoudness(samples.data(), frames),
                    varkelo::replay::sideCorrelation(samples.data(), frames),
                    static_cast<double>(frames) / 44100.0);
    }
    return status;
}
