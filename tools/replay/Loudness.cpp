/*
 * Measures how loud 16-bit stereo sound is and how alike its two sides are, and reads such sound
 * from a WAV file. The reader fills a vector of interleaved samples, which both measurements then
 * take as a pointer and a frame count. For loudness each side goes through two filters in a row,
 * the squared output is summed in quarter blocks, four neighbouring quarters make one block, and
 * two gating passes average the blocks. Filters are made afresh for each measurement, so nothing
 * carries over from one call to the next.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#ifdef _WIN32
#include "platform/WideText.h"
#endif

namespace varkelo::replay {

namespace {

constexpr double kRate = 44100.0;
// The block must divide by four without remainder: 17640 / 4 = 4410 frames, or 100 ms, and each
// block is put together from exactly four such steps.
constexpr std::size_t kBlockFrames = 17640;  // 400 ms
constexpr std::size_t kBlockStep = kBlockFrames / 4;
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
// Stands in for the logarithm of zero. It has to stay below kAbsoluteGate so that silent blocks
// are gated out.
constexpr double kSilence = -100.0;
// The biggest file the reader takes: a day of sound.
constexpr std::size_t kMostBytes = std::size_t{24} * 3600 * 44100 * 4 + 44;

// A second-order filter with its coefficients already divided by a0. z1 and z2 carry the past of
// one signal, so each side and each stage needs its own instance.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double step(double x)
    {
        const double y = b0 * x + z1;
        // z1 takes the old z2, so it must be updated before z2 is overwritten.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The weighting's two stages, made for the mix rate from their analogue
// corner frequencies, gains and qualities.
Biquad headShelf()
{
    // A bilinear transform, with the tangent placing the corner correctly at this sample rate. The
    // gain comes out as 1 at 0 Hz and as vh, about 1.58, at half the sample rate.
    constexpr double kCorner = 1681.974450955533;
    constexpr double kGainDb = 3.999843853973347;
    constexpr double kQ = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * kCorner / kRate);
    const double vh = std::pow(10.0, kGainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / kQ + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / kQ + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / kQ + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / kQ + k * k) / a0;
    return f;
}

Biquad lowCut()
{
    constexpr double kCorner = 38.13547087602444;
    constexpr double kQ = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * kCorner / kRate);
    const double a0 = 1.0 + k / kQ + k * k;
    Biquad f;
    // These three add up to zero, so a constant offset in the sound adds nothing to the loudness
    // once the filter has settled.
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / kQ + k * k) / a0;
    return f;
}

double toLoudness(double meanSquare)
{
    // A mean square of 1.0 gives -0.691 and 0.1 gives -10.691; zero has no logarithm and becomes
    // kSilence.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

// Little-endian, as WAV stores it. The caller must make sure that at + 3 is inside the buffer. The
// top byte is widened to unsigned first, as shifting it by 24 as an int could reach the sign bit.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

double integratedLoudness(const std::int16_t* interleaved, std::size_t frames)
{
    // Weighted energy of both sides, summed per quarter block.
    std::vector<double> quarters(frames / kBlockStep, 0.0);
    Biquad shelf[2] = {headShelf(), headShelf()};
    Biquad cut[2] = {lowCut(), lowCut()};
    // Frames after the last whole quarter are left out, which also keeps the index into quarters
    // in range.
    for (std::size_t i = 0; i < quarters.size() * kBlockStep; ++i) {
        for (int side = 0; side < 2; ++side) {
            const double x = interleaved[2 * i + static_cast<std::size_t>(side)] / 32768.0;
            const double y = cut[side].step(shelf[side].step(x));
            quarters[i / kBlockStep] += y * y;
        }
    }
    std::vector<double> blocks;
    // Adding to q, rather than subtracting from the size, avoids unsigned wrap-around when there
    // are fewer than four quarters. One second gives 10 quarters and so 7 blocks; under 400 ms
    // gives none, and the result is kSilence.
    for (std::size_t q = 0; q + 4 <= quarters.size(); ++q) {
        blocks.push_back((quarters[q] + quarters[q + 1] + quarters[q + 2] + quarters[q + 3]) /
                         static_cast<double>(kBlockFrames));
    }
    // Averages the energies, not the decibels, of the blocks strictly above the gate; 0.0 means
    // that none passed.
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        int count = 0;
        for (const double block : blocks) {
            if (toLoudness(block) > gate) {
                sum += block;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGate);
    if (ungated <= 0.0) {
        return kSilence;
    }
    // A first average of -20 puts the second gate at -30; one of -65 would put it at -75, so the
    // absolute gate of -70 holds instead.
    return toLoudness(gatedMean(std::max(kAbsoluteGate, toLoudness(ungated) + kRelativeGate)));
}

double sideCorrelation(const std::int16_t* interleaved, std::size_t frames)
{
    double ll = 0.0, rr = 0.0, lr = 0.0, l = 0.0, r = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double left = interleaved[2 * i];
        const double right = interleaved[2 * i + 1];
        l += left;
        r += right;
        ll += left * left;
        rr += right * right;
        lr += left * right;
    }
    // At least 1, so that an empty stretch does not divide by zero; its variances are then 0 and
    // the answer is 1.
    const auto n = static_cast<double>(std::max<std::size_t>(frames, 1));
    const double varL = ll / n - (l / n) * (l / n);
    const double varR = rr / n - (r / n) * (r / n);
    // A side that never changes has no variance to divide by. Rounding can also leave a tiny
    // negative one, which the square root must not get.
    if (varL <= 0.0 || varR <= 0.0) {
        return 1.0;
    }
    return (lr / n - (l / n) * (r / n)) / std::sqrt(varL * varR);
}

bool readStereoWav(const std::string& path, std::vector<std::int16_t>& samples, std::string& error)
{
#ifdef _WIN32
    std::FILE* file = _wfopen(widen(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t got = 0;
    // Stops soon after the limit is passed, so an oversized file is refused below without being
    // held in memory whole.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kMostBytes) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    // The length test comes first because the later ones read fixed offsets in the 44-byte header.
    // The data chunk must follow the format chunk directly and hold whole 4-byte frames; bytes
    // after it are ignored.
    const bool valid = bytes.size() >= 44 && bytes.size() <= kMostBytes &&
                       std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
                       std::equal(bytes.begin() + 8, bytes.begin() + 16, "WAVEfmt ") &&
                       u32(bytes, 16) == 16 && u16(bytes, 20) == 1 && u16(bytes, 22) == 2 &&
                       u32(bytes, 24) == 44100 && u16(bytes, 34) == 16 &&
                       std::equal(bytes.begin() + 36, bytes.begin() + 40, "data") &&
                       u32(bytes, 40) <= bytes.size() - 44 && u32(bytes, 40) % 4 == 0;
    if (!valid) {
        error = path + " is no 16-bit stereo 44,100 Hz PCM WAV";
        return false;
    }
    samples.resize(u32(bytes, 40) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(u16(bytes, 44 + 2 * i));
    }
    return true;
}

}  // namespace varkelo::replay
