#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/VoiceMixer.h"

namespace {

using varkelo::PcmSound;
using varkelo::VoiceMixer;

// One buffer of the sound device (1,024 stereo frames, 23 ms) as the game
// fills it in a busy moment: the game music decoded as it plays, and
// state.range(0) effects at once, through the master stage. Run from the
// folder that holds Resources/.
void BM_MixDeviceBuffer(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    VoiceMixer mixer;
    if (!mixer.openOffline()) {
        state.SkipWithError("no sound decoder");
        return;
    }
    std::unique_ptr<PcmSound> music = VoiceMixer::decode("./Resources/Musics/gameBGM.mp3");
    std::unique_ptr<PcmSound> effect = VoiceMixer::decode("./Resources/Sounds/Game/slotWin.mp3");
    if (music == nullptr || effect == nullptr) {
        state.SkipWithError("run it from the folder that holds Resources/");
        return;
    }
    mixer.play(music.get(), true, 1.0f);
    for (int i = 0; i < state.range(0); ++i) {
        mixer.play(effect.get(), true, 0.5f);
    }
    std::vector<std::int16_t> buffer(2 * 1024);
    for (auto _ : state) {
        mixer.render(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    mixer.release(std::move(effect));
    mixer.release(std::move(music));
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
