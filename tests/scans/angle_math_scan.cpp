// The long accuracy scans of the game's cosine, sine and arctangent:
//   cos and sin of every float in [-8, 8];
//   cos and sin of every angle of the half-degree grid from -100,000 to
//   100,000 degrees, in radians as the game forms them;
//   atan2 of a large random sample of points in [-1000, 1000]^2.
// Each prints the largest error in units in the last place, the input where
// it is, and how many results are not the float nearest to the true value;
// the C library's float functions are measured beside them. Exits 1 when a
// result of the game's is a unit or more off.
//
//   varkelo_angle_scan [--threads N] [--points N] [SCAN...]   SCAN: cos sin grid atan2
//
// A double-precision value of the C library (good to a unit of the double's
// last place, 2^-29 of a float's) sorts out the clearly nearest results
// quickly; every result it cannot clear, and the largest error, is worked
// out again with 160-bit arithmetic.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "angle_reference.h"
#include "maths/AngleMath.h"

namespace {

using varkelo::angle_reference::Function;
using varkelo::angle_reference::Reference;

float fromBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double doubleReference(Function f, float x, float y)
{
    switch (f) {
        case Function::Cos:
            return std::cos(static_cast<double>(x));
        case Function::Sin:
            return std::sin(static_cast<double>(x));
        case Function::Atan2:
            return std::atan2(static_cast<double>(x), static_cast<double>(y));
    }
    return 0.0;
}

float libraryResult(Function f, float x, float y)
{
    switch (f) {
        case Function::Cos:
            return cosf(x);
        case Function::Sin:
            return sinf(x);
        case Function::Atan2:
            return atan2f(x, y);
    }
    return 0.0f;
}

float gameResult(Function f, float x, float y)
{
    switch (f) {
        case Function::Cos:
            return varkelo::angleCos(x);
        case Function::Sin:
            return varkelo::angleSin(x);
        case Function::Atan2:
            return varkelo::angleAtan2(x, y);
    }
    return 0.0f;
}

struct Worst {
    double error = -1.0;
    float x = 0.0f;
    float y = 0.0f;
};

struct Tally {
    std::uint64_t count = 0;
    std::uint64_t notNearest = 0;
    std::uint64_t exactChecks = 0;
    Worst worst;

    void add(const Tally& other)
    {
        count += other.count;
        notNearest += other.notNearest;
        exactChecks += other.exactChecks;
        if (other.worst.error > worst.error) {
            worst = other.worst;
        }
    }
};

// One function's results, the game's and the C library's, against the true
// value.
class Judge {
public:
    explicit Judge(Function f) : f_(f) {}

    void judge(float x, float y)
    {
        const double approximate = doubleReference(f_, x, y);
        const float game = gameResult(f_, x, y);
        const float library = libraryResult(f_, x, y);
        if (std::memcmp(&game, &library, sizeof game) != 0) {
            ++differ;
        }
        one(game, approximate, x, y, gameTally);
        one(library, approximate, x, y, libraryTally);
    }

    Tally gameTally;
    Tally libraryTally;
    std::uint64_t differ = 0;

private:
    void one(float result, double approximate, float x, float y, Tally& tally)
    {
        ++tally.count;
        double error = filteredError(result, approximate);
        if (error < 0.0) {
            error = reference_.ulpError(f_, result, x, y);
            ++tally.exactChecks;
        }
        if (error >= 0.5) {
            ++tally.notNearest;
        }
        if (error > tally.worst.error) {
            tally.worst = {error, x, y};
        }
    }

    // The error against the double value, or -1 when that value cannot tell
    // whether the result is the nearest float (the error is within 2^-20 of
    // a half). Where the true value may lie on the other side of a power of
    // two, the smaller of the two units is taken, and a result that is then
    // more than a quarter unit off is worked out exactly.
    static double filteredError(float result, double approximate)
    {
        if (approximate == 0.0 || !std::isfinite(approximate)) {
            return -1.0;
        }
        int exponent = 0;  // |approximate| = m 2^exponent, 1/2 <= m < 1
        const double mantissa = std::frexp(std::fabs(approximate), &exponent);
        int ulpExponent = exponent - 24;
        const bool nearPowerOfTwo = mantissa < 0.5 + 0x1p-40 || mantissa > 1.0 - 0x1p-40;
        if (nearPowerOfTwo && mantissa < 0.75) {
            ulpExponent -= 1;
        }
        ulpExponent = ulpExponent < -149 ? -149 : ulpExponent;
        const double error =
            std::fabs(static_cast<double>(result) - approximate) / std::ldexp(1.0, ulpExponent);
        if (error > 0.5 - 0x1p-20 || (nearPowerOfTwo && error > 0.25)) {
            return -1.0;
        }
        return error;
    }

    Function f_;
    Reference reference_;
};

struct Result {
    Tally game;
    Tally library;
    std::uint64_t differ = 0;
};

// Runs judge(chunk) for chunks 0 .. chunks - 1 on `threads` threads.
template <typename Body>
Result runChunks(Function f, int threads, std::uint64_t chunks, Body body)
{
    Result total;
    std::mutex lock;
    std::uint64_t next = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            Judge judge(f);
            for (;;) {
                std::uint64_t chunk = 0;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (next == chunks) {
                        break;
                    }
                    chunk = next++;
                }
                body(judge, chunk);
            }
            std::lock_guard<std::mutex> guard(lock);
            total.game.add(judge.gameTally);
            total.library.add(judge.libraryTally);
            total.differ += judge.differ;
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return total;
}

// False when a result of the game's is a unit or more off.
bool report(const char* name, Function f, const Result& r)
{
    // The largest error once more, exactly.
    Reference reference;
    const double worst = reference.ulpError(f, gameResult(f, r.game.worst.x, r.game.worst.y),
                                            r.game.worst.x, r.game.worst.y);
    const double libraryWorst =
        reference.ulpError(f, libraryResult(f, r.library.worst.x, r.library.worst.y),
                           r.library.worst.x, r.library.worst.y);
    std::printf("%s: %llu inputs\n", name, static_cast<unsigned long long>(r.game.count));
    std::printf("  game:    max error %.9f ulp at %a", worst, r.game.worst.x);
    if (f == Function::Atan2) {
        std::printf(", %a", r.game.worst.y);
    }
    std::printf("; not the nearest float: %llu (worked out exactly: %llu)\n",
                static_cast<unsigned long long>(r.game.notNearest),
                static_cast<unsigned long long>(r.game.exactChecks));
    std::printf("  library: max error %.9f ulp at %a", libraryWorst, r.library.worst.x);
    if (f == Function::Atan2) {
        std::printf(", %a", r.library.worst.y);
    }
    std::printf("; not the nearest float: %llu\n",
                static_cast<unsigned long long>(r.library.notNearest));
    std::printf("  results that differ from the library's: %llu\n",
                static_cast<unsigned long long>(r.differ));
    std::fflush(stdout);
    return worst < 1.0;
}

bool scanInterval(const char* name, Function f, int threads)
{
    // Every float from -8 to 8: the bits of 0 to 8, with either sign.
    constexpr std::uint32_t kEight = 0x41000000u;
    constexpr std::uint64_t kChunk = 1u << 20;
    constexpr std::uint64_t kMagnitudes = kEight + 1ull;
    const std::uint64_t chunks = (kMagnitudes + kChunk - 1) / kChunk;
    const Result r = runChunks(f, threads, chunks, [&](Judge& judge, std::uint64_t chunk) {
        const std::uint64_t end =
            (chunk + 1) * kChunk < kMagnitudes ? (chunk + 1) * kChunk : kMagnitudes;
        for (std::uint64_t bits = chunk * kChunk; bits < end; ++bits) {
            const auto b = static_cast<std::uint32_t>(bits);
            judge.judge(fromBits(b), 0.0f);
            if (b != 0) {
                judge.judge(fromBits(b | 0x80000000u), 0.0f);
            }
        }
    });
    return report(name, f, r);
}

bool scanGrid(int threads)
{
    bool faithful = true;
    // -100,000 to 100,000 degrees in half degrees, turned into radians with
    // the game's own float operations.
    constexpr int kHalfDegrees = 200000;
    constexpr int kChunk = 10000;
    const float degreesToRadians = varkelo::kPi / 180.0f;
    const std::uint64_t chunks = (2 * kHalfDegrees + 1 + kChunk - 1) / kChunk;
    for (const Function f : {Function::Cos, Function::Sin}) {
        const Result r = runChunks(f, threads, chunks, [&](Judge& judge, std::uint64_t chunk) {
            const int first = -kHalfDegrees + static_cast<int>(chunk) * kChunk;
            const int last = first + kChunk - 1 < kHalfDegrees ? first + kChunk - 1 : kHalfDegrees;
            for (int h = first; h <= last; ++h) {
                const float degrees = static_cast<float>(h) * 0.5f;
                judge.judge(degreesToRadians * degrees, 0.0f);
            }
        });
        faithful = report(f == Function::Cos ? "cos, half-degree grid to +-100000 degrees"
                                             : "sin, half-degree grid to +-100000 degrees",
                          f, r) &&
                   faithful;
    }
    return faithful;
}

bool scanAtan2(int threads, std::uint64_t points)
{
    constexpr std::uint64_t kChunk = 1u << 20;
    const std::uint64_t chunks = (points + kChunk - 1) / kChunk;
    const Result r =
        runChunks(Function::Atan2, threads, chunks, [&](Judge& judge, std::uint64_t chunk) {
            std::mt19937_64 generator(chunk);
            std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
            const std::uint64_t end = (chunk + 1) * kChunk < points ? (chunk + 1) * kChunk : points;
            for (std::uint64_t i = chunk * kChunk; i < end; ++i) {
                const float y = coordinate(generator);
                const float x = coordinate(generator);
                judge.judge(y, x);
            }
        });
    return report("atan2, random points in [-1000, 1000]^2", Function::Atan2, r);
}

}  // namespace

int main(int argc, char** argv)
{
    int threads = 4;
    std::uint64_t points = 100000000;
    std::vector<std::string> scans;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (arg == "--points" && i + 1 < argc) {
            points = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "cos" || arg == "sin" || arg == "grid" || arg == "atan2") {
            scans.push_back(arg);
        } else {
            std::fprintf(
                stderr,
                "usage: varkelo_angle_scan [--threads N] [--points N] [cos|sin|grid|atan2...]\n");
            return 2;
        }
    }
    if (threads < 1) {
        threads = 1;
    }
    if (scans.empty()) {
        scans = {"grid", "atan2", "cos", "sin"};
    }
    bool faithful = true;
    for (const std::string& scan : scans) {
        bool ok = true;
        if (scan == "cos") {
            ok = scanInterval("cos, every float in [-8, 8]", Function::Cos, threads);
        } else if (scan == "sin") {
            ok = scanInterval("sin, every float in [-8, 8]", Function::Sin, threads);
        } else if (scan == "grid") {
            ok = scanGrid(threads);
        } else {
            ok = scanAtan2(threads, points);
        }
        faithful = faithful && ok;
    }
    if (!faithful) {
        std::printf("FAILED: a result is a unit or more off\n");
    }
    return faithful ? 0 : 1;
}
