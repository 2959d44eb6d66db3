// The game's cosine, sine and arctangent against the C library's float ones,
// over the arguments the game gives them: ring shots' angles on the
// half-degree grid, aimed shots' angles in -pi to pi, and aiming from
// differences of positions on the playfield.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "maths/AngleMath.h"

namespace {

// Every argument table holds this many calls' worth of input, so one pass over any of them makes
// 4,096 calls and the rates can be compared directly.
constexpr int kArguments = 4096;

const std::vector<float>& gridAngles()
{
    // The table is built on the first call and then shared, so both functions under comparison
    // read the same values. The fixed seed makes the generator repeat its sequence from run to
    // run.
    static const std::vector<float> angles = [] {
        std::vector<float> a;
        std::mt19937 generator(1);
        const float degreesToRadians = varkelo::kPi / 180.0f;
        for (int i = 0; i < kArguments; ++i) {
            // The cast comes before the subtraction: the remainder is unsigned and would wrap
            // below zero. A remainder of 450 gives 90 half-degrees, which is 45 degrees or about
            // 0.785 radians.
            const int halfDegrees = static_cast<int>(generator() % 2881u) - 360;  // -180 to 1260
            a.push_back(degreesToRadians * (static_cast<float>(halfDegrees) * 0.5f));
        }
        return a;
    }();
    return angles;
}

const std::vector<float>& aimedAngles()
{
    static const std::vector<float> angles = [] {
        std::vector<float> a;
        std::mt19937 generator(2);
        std::uniform_real_distribution<float> angle(-varkelo::kPi, varkelo::kPi);
        for (int i = 0; i < kArguments; ++i) {
            a.push_back(angle(generator));
        }
        return a;
    }();
    return angles;
}

// Holds 8,192 coordinates, read by runTwo as 4,096 consecutive (y, x) pairs.
const std::vector<float>& offsets()
{
    static const std::vector<float> points = [] {
        std::vector<float> p;
        std::mt19937 generator(3);
        std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
        for (int i = 0; i < 2 * kArguments; ++i) {
            p.push_back(coordinate(generator));
        }
        return p;
    }();
    return points;
}

// The function is a template argument rather than a run-time pointer, so the compiler can call it
// directly or inline it, and both sides of a comparison go through the same loop.
template <float (*F)(float)>
void runOne(benchmark::State& state, const std::vector<float>& arguments)
{
    for (auto _ : state) {
        float sum = 0.0f;
        for (const float x : arguments) {
            sum += F(x);
        }
        // The sum depends on every result, and handing it over here keeps the compiler from
        // dropping the calls.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(arguments.size()));
}

// The float parameter picks the float overload of std::cos, and the wrapper has the exact
// signature runOne takes.
float libraryCos(float x)
{
    return std::cos(x);
}
float librarySin(float x)
{
    return std::sin(x);
}

template <float (*F)(float, float)>
void runTwo(benchmark::State& state)
{
    const std::vector<float>& p = offsets();
    for (auto _ : state) {
        float sum = 0.0f;
        // Steps by a pair and reads i + 1, so the table's length must stay even.
        for (std::size_t i = 0; i < p.size(); i += 2) {
            sum += F(p[i], p[i + 1]);
        }
        benchmark::DoNotOptimize(sum);
    }
    // One item is one call, hence half the number of coordinates.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(p.size() / 2));
}

float libraryAtan2(float y, float x)
{
    return std::atan2(y, x);
}

void BM_AngleCosGrid(benchmark::State& state)
{
    runOne<varkelo::angleCos>(state, gridAngles());
}
void BM_LibraryCosfGrid(benchmark::State& state)
{
    runOne<libraryCos>(state, gridAngles());
}
void BM_AngleSinGrid(benchmark::State& state)
{
    runOne<varkelo::angleSin>(state, gridAngles());
}
void BM_LibrarySinfGrid(benchmark::State& state)
{
    runOne<librarySin>(state, gridAngles());
}
void BM_AngleCosAimed(benchmark::State& state)
{
    runOne<varkelo::angleCos>(state, aimedAngles());
}
void BM_LibraryCosfAimed(benchmark::State& state)
{
    runOne<libraryCos>(state, aimedAngles());
}
void BM_AngleAtan2(benchmark::State& state)
{
    runTwo<varkelo::angleAtan2>(state);
}
void BM_LibraryAtan2f(benchmark::State& state)
{
    runTwo<libraryAtan2>(state);
}

BENCHMARK(BM_AngleCosGrid);
BENCHMARK(BM_LibraryCosfGrid);
BENCHMARK(BM_AngleSinGrid);
BENCHMARK(BM_LibrarySinfGrid);
BENCHMARK(BM_AngleCosAimed);
BENCHMARK(BM_LibraryCosfAimed);
BENCHMARK(BM_AngleAtan2);
BENCHMARK(BM_LibraryAtan2f);

}  // namespace
