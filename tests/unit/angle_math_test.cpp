#include "maths/AngleMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "angle_reference.h"

namespace varkelo {
namespace {

using angle_reference::Function;
using angle_reference::Reference;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bit for bit, so that -0 and +0 differ.
#define EXPECT_SAME_FLOAT(actual, expected) EXPECT_EQ(bitsOf(actual), bitsOf(expected))

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// As the game turns degrees into radians.
const float kDegreesToRadians = kPi / 180.0f;

TEST(AngleMathTest, PiIsTheGamesPi)
{
    EXPECT_EQ(bitsOf(kPi), 0x40490fdbu);
}

struct CosSinCase {
    const char* what;
    float radians;
    float cos;
    float sin;
};

// Every expected value is the float nearest to the true one.
const CosSinCase kCosSinCases[] = {
    {"zero", 0.0f, 1.0f, 0.0f},
    {"minus zero", -0.0f, 1.0f, -0.0f},
    {"pi/2 as -pi / 2", -kPi / 2.0f, -0x1.777a5cp-25f, -1.0f},
    {"pi/2 as pi / 2", kPi / 2.0f, -0x1.777a5cp-25f, 1.0f},
    {"-90 degrees", kDegreesToRadians * -90.0f, -0x1.777a5cp-25f, -1.0f},
    {"pi", kPi, -1.0f, -0x1.777a5cp-24f},
    {"-pi", -kPi, -1.0f, 0x1.777a5cp-24f},
    {"smallest float", 0x1p-149f, 1.0f, 0x1p-149f},
    {"tiny", 0x1.4484cp-100f, 1.0f, 0x1.4484cp-100f},
    {"2^-12", 0x1p-12f, 1.0f, 0x1p-12f},
    {"pi/4", 0x1.921fb6p-1f, 0x1.6a09e6p-1f, 0x1.6a09e6p-1f},
    {"one", 1.0f, 0x1.14a28p-1f, 0x1.aed548p-1f},
    {"eight", 8.0f, -0x1.29fbecp-3f, 0x1.fa8d2ap-1f},
    {"-6660 degrees", kDegreesToRadians * -6660.0f, -1.0f, 0x1.a44af6p-20f},
    {"100000 degrees", kDegreesToRadians * 100000.0f, 0x1.639304p-3f, -0x1.f8395ep-1f},
    {"-100000 degrees", kDegreesToRadians * -100000.0f, 0x1.639304p-3f, 0x1.f8395ep-1f},
    {"99999.5 degrees", kDegreesToRadians * 99999.5f, 0x1.5214aap-3f, -0x1.f8f9cp-1f},
    // The hardest to round that the scans found: the true value lies within
    // 2^-20 of a unit of a halfway point between two floats.
    {"7985.5 degrees", kDegreesToRadians * 7985.5f, 0x1.a8a6fep-2f, 0x1.d1e612p-1f},
    {"51397 degrees", kDegreesToRadians * 51397.0f, 0x1.f32c98p-4f, -0x1.fc2f06p-1f},
    {"cos's hardest in [-8, 8]", 0x1.20ffccp-7f, 0x1.fffae8p-1f, 0x1.20fed6p-7f},
    {"sin's hardest in [-8, 8]", 0x1.e7061ep-2f, 0x1.c72cd4p-1f, 0x1.d4de8ap-2f},
    // Where the C library's float cos or sin is furthest off.
    {"-25260 degrees", kDegreesToRadians * -25260.0f, 0x1.fffdecp-2f, -0x1.bb6848p-1f},
    {"-23610 degrees", kDegreesToRadians * -23610.0f, -0x1.bb67c4p-1f, 0x1.ffffb6p-2f},
    // The largest and smallest of the two ways of reduction.
    {"just below 2^20", 0x1.fffffcp+19f, 0x1.f48e5cp-1f, 0x1.ae952cp-3f},
    {"2^20", 0x1p+20f, 0x1.e33adap-1f, 0x1.526cccp-2f},
    {"pi x 2^23", 0x1.921fb6p+24f, 0x1.7c61a8p-1f, 0x1.56b72cp-1f},
    {"1e30", 1e30f, -0x1.392444p-1f, -0x1.95136p-1f},
    {"largest float", 0x1.fffffep+127f, 0x1.b4bf2cp-1f, -0x1.0b3366p-1f},
};

TEST(AngleMathTest, CosAndSinOfChosenAngles)
{
    Reference reference;
    for (const CosSinCase& c : kCosSinCases) {
        SCOPED_TRACE(c.what);
        EXPECT_SAME_FLOAT(angleCos(c.radians), c.cos);
        EXPECT_SAME_FLOAT(angleSin(c.radians), c.sin);
        EXPECT_SAME_FLOAT(reference.nearest(Function::Cos, c.radians), c.cos);
        EXPECT_SAME_FLOAT(reference.nearest(Function::Sin, c.radians), c.sin);
    }
}

struct Atan2Case {
    float y;
    float x;
    float angle;
};

const Atan2Case kAtan2Cases[] = {
    {0.0f, 0.0f, 0.0f},
    {-0.0f, 0.0f, -0.0f},
    {0.0f, -0.0f, kPi},
    {-0.0f, -0.0f, -kPi},
    {0.0f, -1.0f, kPi},
    {-0.0f, -1.0f, -kPi},
    {1.0f, 0.0f, kPi / 2.0f},
    {-1.0f, -0.0f, -kPi / 2.0f},
    {1.0f, 1.0f, kPi / 4.0f},
    {1.0f, -1.0f, 0x1.2d97c8p+1f},
    {-1.0f, -1.0f, -0x1.2d97c8p+1f},
    // An aimed shot: from (320, 700) at the ship at (100, 240).
    {700.0f - 240.0f, 100.0f - 320.0f, 0x1.0229d8p+1f},
    {0x1p-149f, 1000.0f, 0.0f},
    {1000.0f, 0x1p-149f, kPi / 2.0f},
    {0x1p-149f, -1000.0f, kPi},
    {0x1.c363ccp+127f, -0x1p-149f, kPi / 2.0f},
    {kInfinity, kInfinity, kPi / 4.0f},
    {-kInfinity, -kInfinity, -0x1.2d97c8p+1f},
    {5.0f, kInfinity, 0.0f},
    {-5.0f, -kInfinity, -kPi},
    {kInfinity, -5.0f, kPi / 2.0f},
};

TEST(AngleMathTest, Atan2OfChosenPoints)
{
    Reference reference;
    for (const Atan2Case& c : kAtan2Cases) {
        SCOPED_TRACE(testing::Message() << "atan2(" << c.y << ", " << c.x << ")");
        EXPECT_SAME_FLOAT(angleAtan2(c.y, c.x), c.angle);
        EXPECT_SAME_FLOAT(reference.nearest(Function::Atan2, c.y, c.x), c.angle);
    }
}

// The one result of a hundred million random points in [-1000, 1000]^2 that
// is not the nearest float: the true value is 2^-33 of a unit past the
// halfway point, and the double arithmetic rounds it to the other side.
TEST(AngleMathTest, Atan2OfTheHardestPointFoundIsOneUnitFromTheNearest)
{
    const float y = -0x1.a0abeep+9f;
    const float x = -0x1.e4bcfep+9f;
    Reference reference;
    EXPECT_SAME_FLOAT(angleAtan2(y, x), -0x1.373d74p+1f);
    EXPECT_SAME_FLOAT(reference.nearest(Function::Atan2, y, x), -0x1.373d72p+1f);
    EXPECT_LT(reference.ulpError(Function::Atan2, angleAtan2(y, x), y, x), 0.5 + 0x1p-30);
}

TEST(AngleMathTest, NotANumberInNotANumberOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float x : {nan, kInfinity, -kInfinity}) {
        EXPECT_NE(angleCos(x), angleCos(x));
        EXPECT_NE(angleSin(x), angleSin(x));
    }
    EXPECT_NE(angleAtan2(nan, 1.0f), angleAtan2(nan, 1.0f));
    EXPECT_NE(angleAtan2(1.0f, nan), angleAtan2(1.0f, nan));
}

// A sample of every kind of argument, measured against 160-bit values:
// each result must be within half a unit and a sliver (the double
// arithmetic's own error) of the true value, which makes nearly every one the
// nearest float; and the signs must follow the symmetries exactly.
class AngleMathSample : public testing::Test {
protected:
    // Uniform in value over [-8, 8], uniform in bits (tiny to huge), and
    // the game's half-degree grid.
    float argument(int i)
    {
        switch (i % 3) {
            case 0:
                return std::uniform_real_distribution<float>(-8.0f, 8.0f)(generator_);
            case 1: {
                // Any finite float.
                std::uint32_t bits = static_cast<std::uint32_t>(generator_());
                if ((bits & 0x7f800000u) == 0x7f800000u) {
                    bits &= 0xff7fffffu;
                }
                return fromBits(bits);
            }
            default: {
                const int halfDegrees = static_cast<int>(generator_() % 400001u) - 200000;
                return kDegreesToRadians * (static_cast<float>(halfDegrees) * 0.5f);
            }
        }
    }

    std::mt19937 generator_{20240611u};
    Reference reference_;
};

constexpr double kLargestError = 0.5 + 0x1p-10;
constexpr int kSampleSize = 6000;

TEST_F(AngleMathSample, CosAndSinAreWithinHalfAUnit)
{
    double worstCos = 0.0;
    double worstSin = 0.0;
    for (int i = 0; i < kSampleSize; ++i) {
        const float x = argument(i);
        const float c = angleCos(x);
        const float s = angleSin(x);
        const double cosError = reference_.ulpError(Function::Cos, c, x);
        const double sinError = reference_.ulpError(Function::Sin, s, x);
        ASSERT_LT(cosError, kLargestError) << "cos " << std::hexfloat << x;
        ASSERT_LT(sinError, kLargestError) << "sin " << std::hexfloat << x;
        worstCos = std::max(worstCos, cosError);
        worstSin = std::max(worstSin, sinError);
        ASSERT_EQ(bitsOf(angleCos(-x)), bitsOf(c)) << std::hexfloat << x;
        ASSERT_EQ(bitsOf(angleSin(-x)), bitsOf(s) ^ 0x80000000u) << std::hexfloat << x;
        ASSERT_LE(c, 1.0f);
        ASSERT_GE(c, -1.0f);
        ASSERT_LE(s, 1.0f);
        ASSERT_GE(s, -1.0f);
    }
    RecordProperty("worstCosUlp", std::to_string(worstCos));
    RecordProperty("worstSinUlp", std::to_string(worstSin));
}

TEST_F(AngleMathSample, Atan2IsWithinHalfAUnit)
{
    double worst = 0.0;
    for (int i = 0; i < kSampleSize; ++i) {
        float y = 0.0f;
        float x = 0.0f;
        if (i % 2 == 0) {
            // As the game aims: differences of positions on the playfield.
            std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
            y = coordinate(generator_);
            x = coordinate(generator_);
        } else {
            y = argument(1);
            x = argument(1);
        }
        const float angle = angleAtan2(y, x);
        const double error = reference_.ulpError(Function::Atan2, angle, y, x);
        ASSERT_LT(error, kLargestError) << std::hexfloat << "atan2(" << y << ", " << x << ")";
        worst = std::max(worst, error);
        ASSERT_EQ(bitsOf(angleAtan2(-y, x)), bitsOf(angle) ^ 0x80000000u)
            << std::hexfloat << "atan2(" << y << ", " << x << ")";
        ASSERT_LE(angle, kPi);
        ASSERT_GE(angle, -kPi);
    }
    RecordProperty("worstAtan2Ulp", std::to_string(worst));
}

// FNV-1a over the bits of results, in order.
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325u;
    void add(float result)
    {
        const std::uint32_t bits = bitsOf(result);
        for (int byte = 0; byte < 4; ++byte) {
            value = (value ^ ((bits >> (8 * byte)) & 0xffu)) * 0x100000001b3u;
        }
    }
    void addCosSin(float x)
    {
        add(angleCos(x));
        add(angleSin(x));
    }
};

// The exact bits of the functions over the angles the game forms and dense
// samples of the two ranges of argument reduction, against digests of what
// they gave when their accuracy was scanned (varkelo_angle_scan): any change
// to a constant, a polynomial or a threshold that moves a single result
// shows here. A change meant to move them is scanned again, then pinned.
TEST(AngleMathTest, ExactBitsOverTheGridAndDenseSamplesMatchTheirDigests)
{
    Digest grid;
    for (int h = -200000; h <= 200000; ++h) {
        grid.addCosSin(kDegreesToRadians * (static_cast<float>(h) * 0.5f));
    }
    // Every 127th float of [-8, 8], both signs, and the hardest sine found in
    // it: the one that needs the series' last term.
    Digest small;
    for (std::uint32_t bits = 0; bits <= bitsOf(8.0f); bits += 127) {
        small.addCosSin(fromBits(bits));
        small.addCosSin(-fromBits(bits));
    }
    small.addCosSin(0x1.3e42p+1f);
    small.addCosSin(-0x1.3e42p+1f);
    // Every 127th float of (8, 2^20), reduced with pi/2 in three parts.
    Digest middle;
    for (std::uint32_t bits = bitsOf(8.0f) + 1; bits < bitsOf(0x1p20f); bits += 127) {
        middle.addCosSin(fromBits(bits));
    }
    // Every 31st float of [2^20, 2^24), where the reduction takes the bits of
    // 2/pi, and the last floats below 2^20.
    Digest large;
    for (std::uint32_t bits = bitsOf(0x1p20f); bits < bitsOf(0x1p24f); bits += 31) {
        large.addCosSin(fromBits(bits));
    }
    for (std::uint32_t bits = bitsOf(0x1p20f) - 4096; bits < bitsOf(0x1p20f); ++bits) {
        large.addCosSin(fromBits(bits));
    }
    // atan2 of a 401 x 401 grid of points in [-1000, 1000]^2.
    Digest atan2;
    for (int y = -200; y <= 200; ++y) {
        for (int x = -200; x <= 200; ++x) {
            atan2.add(angleAtan2(static_cast<float>(y) * 5.0f, static_cast<float>(x) * 5.0f));
        }
    }
    EXPECT_EQ(grid.value, 0xefe04b28835cfb6cu)
        << "cos and sin over the half-degree grid to +-100,000 degrees";
    EXPECT_EQ(small.value, 0x9f88ff4e2e0cc229u) << "cos and sin of [-8, 8]";
    EXPECT_EQ(middle.value, 0xa3e99b7d84c1fd3fu) << "cos and sin of (8, 2^20)";
    EXPECT_EQ(large.value, 0x1c2cdd7df66e699cu) << "cos and sin of [2^20, 2^24)";
    EXPECT_EQ(atan2.value, 0xebe1b52eb25ddef5u) << "atan2 over [-1000, 1000]^2";
}

}  // namespace
}  // namespace varkelo
