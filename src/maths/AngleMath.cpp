#include "maths/AngleMath.h"

#include <cstdint>
#include <cstring>

// Every function works in double precision and rounds once to float at the
// end: the reduced argument and the polynomials are good to about 2^-52, so
// the float result is off the true value by at most half a unit and a
// sliver, and it is the nearest float unless the true value lies within
// that sliver of a halfway point. The constants are worked out by
// tools/anglemath/constants.py.

namespace varkelo {

namespace {

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

constexpr double kPiDouble = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 as three parts: the first two have 33 significant bits, so k times
// either is exact for k below 2^20.
constexpr double kHalfPiPart1 = 0x1.921fb544p+0;
constexpr double kHalfPiPart2 = 0x1.0b4611a6p-34;
constexpr double kHalfPiPart3 = 0x1.3198a2e037073p-69;

// Arguments from here on are reduced with the bits of 2/pi instead.
constexpr double kLargeArgument = 0x1p+20;

// 2/pi in 32-bit words: kTwoOverPiWords[1] holds bits 1 to 32 after the
// binary point, kTwoOverPiWords[0] the zero bits before it.
constexpr std::uint32_t kTwoOverPiWords[8] = {0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1,
                                              0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab};

struct Reduced {
    double r;           // |x| - quadrant x pi/2, in about -pi/4 to pi/4
    unsigned quadrant;  // 0 to 3
};

// |x| = M x 2^E with M a 24-bit integer: |x| x 2/pi modulo 4 from the 128
// bits of 2/pi that reach the two bits of the quadrant and 95 or more bits
// below them. The bits after the window change the fraction by less than
// 2^-71 of a quadrant.
Reduced reduceLarge(std::uint32_t magnitudeBits)
{
    const int exponent = static_cast<int>(magnitudeBits >> 23) - 150;
    const std::uint64_t mantissa = (magnitudeBits & 0x7fffffu) | 0x800000u;
    // The window kTwoOverPiWords[j .. j + 3]; the product carries `shift`
    // bits after its binary point, 95 to 126.
    const int j = (exponent + 126) / 32 - 3;
    const int shift = 32 * (j + 3) - exponent;

    // The product modulo 2^128, most significant word first; what is above
    // is a multiple of 4 quadrants.
    std::uint32_t product[4];
    std::uint64_t carry = 0;
    for (int k = 3; k >= 0; --k) {
        const std::uint64_t t = mantissa * kTwoOverPiWords[j + k] + carry;
        product[k] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    std::uint64_t high = (static_cast<std::uint64_t>(product[0]) << 32) | product[1];
    std::uint64_t low = (static_cast<std::uint64_t>(product[2]) << 32) | product[3];
    // Bring the two quadrant bits to the top.
    const int left = 126 - shift;  // 0 to 31
    if (left > 0) {
        high = (high << left) | (low >> (64 - left));
        low <<= left;
    }
    unsigned quadrant = static_cast<unsigned>(high >> 62);
    const std::uint64_t fraction = (high << 2) | (low >> 62);
    const std::uint64_t rest = low << 2;
    // A fraction of half a quadrant or more belongs to the next quadrant,
    // as a negative remainder.
    if ((fraction >> 63) != 0) {
        quadrant = (quadrant + 1) & 3u;
    }
    std::int64_t signedFraction = 0;
    std::memcpy(&signedFraction, &fraction, sizeof signedFraction);
    const double quadrants =
        static_cast<double>(signedFraction) * 0x1p-64 + static_cast<double>(rest) * 0x1p-128;
    return {quadrants * kHalfPi, quadrant};
}

// magnitude is |x| as a double, magnitudeBits the bits of the float |x|
// (finite).
Reduced reduce(double magnitude, std::uint32_t magnitudeBits)
{
    if (magnitude <= 0x1.921fb6p-1) {
        return {magnitude, 0};
    }
    if (magnitude >= kLargeArgument) {
        return reduceLarge(magnitudeBits);
    }
    const auto k = static_cast<std::int64_t>(magnitude * kTwoOverPi + 0.5);
    const auto kd = static_cast<double>(k);
    // The first difference is exact: both are multiples of 2^-32 and it is
    // below 1.
    const double r = ((magnitude - kd * kHalfPiPart1) - kd * kHalfPiPart2) - kd * kHalfPiPart3;
    return {r, static_cast<unsigned>(k & 3)};
}

// The Taylor series to r^15 and r^16, for |r| up to pi/4 and a little:
// what is left out is below 2^-53 of the result.
double sinPolynomial(double r)
{
    const double r2 = r * r;
    const double p =
        -1.0 / 6.0 +
        r2 * (1.0 / 120.0 +
              r2 * (-1.0 / 5040.0 +
                    r2 * (1.0 / 362880.0 +
                          r2 * (-1.0 / 39916800.0 +
                                r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0))))));
    return r + r * r2 * p;
}

double cosPolynomial(double r)
{
    const double r2 = r * r;
    const double p =
        1.0 / 24.0 +
        r2 * (-1.0 / 720.0 +
              r2 * (1.0 / 40320.0 +
                    r2 * (-1.0 / 3628800.0 +
                          r2 * (1.0 / 479001600.0 +
                                r2 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0))))));
    return (1.0 - 0.5 * r2) + r2 * r2 * p;
}

// Not a number for infinities and not-a-number.
bool isSpecial(std::uint32_t magnitudeBits)
{
    return magnitudeBits >= 0x7f800000u;
}

// atan(j/8), j = 0 to 8.
constexpr double kAtanOfEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan(a) for a in 0 to 1: atan(c) + atan((a - c) / (1 + a c)) with c the
// nearest eighth, so that the series runs on at most 1/16, to u^13: what is
// left out is below 2^-59 of the result.
double atanUnit(double a)
{
    const int j = static_cast<int>(a * 8.0 + 0.5);
    const double c = static_cast<double>(j) * 0.125;
    // a - c is exact: a lies within 1/16 of c, and c/2 <= a when c > 0.
    const double u = (a - c) / (1.0 + a * c);
    const double u2 = u * u;
    const double p =
        -1.0 / 3.0 +
        u2 * (1.0 / 5.0 +
              u2 * (-1.0 / 7.0 + u2 * (1.0 / 9.0 + u2 * (-1.0 / 11.0 + u2 * (1.0 / 13.0)))));
    return kAtanOfEighths[j] + (u + u * u2 * p);
}

}  // namespace

float angleSin(float radians)
{
    const std::uint32_t bits = bitsOf(radians);
    const std::uint32_t magnitudeBits = bits & 0x7fffffffu;
    if (isSpecial(magnitudeBits)) {
        return radians - radians;
    }
    const bool negative = (bits >> 31) != 0;
    const double magnitude = negative ? -static_cast<double>(radians) : radians;
    const Reduced reduced = reduce(magnitude, magnitudeBits);
    // sin(r + q pi/2) is sin r, cos r, -sin r, -cos r for q = 0 to 3.
    double value =
        (reduced.quadrant & 1u) != 0 ? cosPolynomial(reduced.r) : sinPolynomial(reduced.r);
    if ((reduced.quadrant & 2u) != 0) {
        value = -value;
    }
    return static_cast<float>(negative ? -value : value);
}

float angleCos(float radians)
{
    const std::uint32_t bits = bitsOf(radians);
    const std::uint32_t magnitudeBits = bits & 0x7fffffffu;
    if (isSpecial(magnitudeBits)) {
        return radians - radians;
    }
    const double magnitude =
        (bits >> 31) != 0 ? -static_cast<double>(radians) : static_cast<double>(radians);
    const Reduced reduced = reduce(magnitude, magnitudeBits);
    // cos(r + q pi/2) is cos r, -sin r, -cos r, sin r for q = 0 to 3.
    double value =
        (reduced.quadrant & 1u) != 0 ? sinPolynomial(reduced.r) : cosPolynomial(reduced.r);
    if (((reduced.quadrant + 1u) & 2u) != 0) {
        value = -value;
    }
    return static_cast<float>(value);
}

float angleAtan2(float y, float x)
{
    const std::uint32_t yBits = bitsOf(y);
    const std::uint32_t xBits = bitsOf(x);
    const std::uint32_t yMagnitudeBits = yBits & 0x7fffffffu;
    const std::uint32_t xMagnitudeBits = xBits & 0x7fffffffu;
    if (yMagnitudeBits > 0x7f800000u || xMagnitudeBits > 0x7f800000u) {
        return x + y;  // not a number
    }
    const bool yNegative = (yBits >> 31) != 0;
    const bool xNegative = (xBits >> 31) != 0;
    const double ay = yNegative ? -static_cast<double>(y) : static_cast<double>(y);
    const double ax = xNegative ? -static_cast<double>(x) : static_cast<double>(x);

    double angle = 0.0;  // of (|x|, |y|) first, in 0 to pi/2
    if (yMagnitudeBits == 0) {
        angle = 0.0;
    } else if (xMagnitudeBits == 0) {
        angle = kHalfPi;
    } else if (xMagnitudeBits == 0x7f800000u) {
        angle = yMagnitudeBits == 0x7f800000u ? kHalfPi * 0.5 : 0.0;
    } else if (yMagnitudeBits == 0x7f800000u) {
        angle = kHalfPi;
    } else if (ay <= ax) {
        angle = atanUnit(ay / ax);
    } else {
        angle = kHalfPi - atanUnit(ax / ay);
    }
    if (xNegative) {
        angle = kPiDouble - angle;
    }
    const float result = static_cast<float>(angle);
    return yNegative ? -result : result;
}

}  // namespace varkelo
