#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/GlRenderer.h"

namespace {

// The game's pictures by size: six full-window backdrops, four side-panel
// sized ones and 88 small ones (bullets, enemies, glyphs, icons).
constexpr int kBulletPicture = 11;
constexpr int kFirstSmall = 11;
constexpr int kPictures = 98;

std::unique_ptr<varkelo::GlRenderer> makeRenderer()
{
    auto renderer = std::make_unique<varkelo::GlRenderer>();
    int handle = 1;
    auto add = [&](int width, int height) {
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0xFF);
        renderer->setImage(handle++, rgba.data(), width, height);
    };
    for (int i = 0; i < 6; ++i) {
        add(960, 960);
    }
    for (int i = 0; i < 4; ++i) {
        add(512, 960);
    }
    while (handle <= kPictures) {
        const int n = handle - kFirstSmall;
        add(8 + (n * 37) % 120, 8 + (n * 53) % 120);
    }
    // The atlas is laid out before the first draw; do that outside the loop.
    renderer->beginFrame();
    renderer->drawImage(0, 0, 1, 1, 1, 0, 0xffffffffu);
    renderer->discardFrame();
    return renderer;
}

// A synthetic frame the size of the busiest one (the real one, drawn by the
// game itself, is BM_WorstFrameBatch): the backdrop layers, 64 enemies
// each with a full set of 128 shots, the side panel with its bars, counters
// and text, and the fade on top. The shots of every other enemy are turned.
void buildWorstFrame(varkelo::GlRenderer& r, bool turnShots)
{
    r.beginFrame();
    for (int layer = 0; layer < 4; ++layer) {
        const float y = static_cast<float>(layer * 37 % 960);
        r.drawImage(0, y - 960, 1 + layer, 1, 1, 0, 0xffffffffu);
        r.drawImage(0, y, 1 + layer, 1, 1, 0, 0xffffffffu);
    }
    int images = 8;
    for (int enemy = 0; enemy < 64; ++enemy) {
        const float ex = 64.0f + static_cast<float>(enemy * 7 % 512);
        const float ey = 64.0f + static_cast<float>(enemy * 13 % 400);
        r.drawImage(ex, ey, kFirstSmall + 1 + enemy % 3, 1, 1, 0, 0xffffffffu);
        ++images;
        for (int shot = 0; shot < 128; ++shot) {
            const float angle =
                turnShots && enemy % 2 == 1 ? static_cast<float>(shot) * 0.049f : 0.0f;
            r.drawImage(ex + static_cast<float>(shot % 16) * 9.5f,
                        ey + static_cast<float>(shot / 16) * 11.25f, kBulletPicture, 1, 1, angle,
                        0xffffffffu);
        }
    }
    // Side panel: frame, gauges as boxes, digits and glyphs as pictures.
    r.drawImage(576, 0, 7, 1, 1, 0, 0xffffffffu);
    ++images;
    int boxes = 0;
    while (images < 200 + 8) {
        const int i = images;
        r.drawImage(600.0f + static_cast<float>(i % 40) * 8,
                    100.0f + static_cast<float>(i / 40) * 16, kFirstSmall + 20 + i % 60, 1, 1, 0,
                    0xffffffffu);
        ++images;
        if (boxes < 300) {
            r.fillBox(600.0f + static_cast<float>(i % 20) * 16,
                      600.0f + static_cast<float>(i % 15) * 20, 12.5f, 4.0f, 0, 0x20ff40c0u);
            ++boxes;
        }
    }
    while (boxes < 300) {
        r.fillBox(600.0f + static_cast<float>(boxes % 20) * 16, 700.0f, 12.0f, 4.0f, 0,
                  0xff2020c0u);
        ++boxes;
    }
    r.fillBox(0, 0, 960, 960, 0, 0xffffff80u);
}

void BM_SyntheticWorstFrameBatch(benchmark::State& state)
{
    const auto renderer = makeRenderer();
    const bool turned = state.range(0) != 0;
    for (auto _ : state) {
        buildWorstFrame(*renderer, turned);
        benchmark::DoNotOptimize(renderer->pendingVertices()[renderer->pendingQuads() * 4 - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = renderer->pendingQuads();
    state.counters["drawCalls"] = renderer->pendingRuns();
    state.counters["sheets"] = renderer->sheetCount();
    renderer->discardFrame();
}
BENCHMARK(BM_SyntheticWorstFrameBatch)
    ->ArgName("turnedShots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
