#pragma once

#include "maths/StrictFloat.h"

// The game's own cosine, sine and arctangent of floats. They use nothing but
// IEEE additions, subtractions, multiplications and divisions, each rounded
// on its own, so they give the same bits on every machine and compiler that
// keeps to IEEE arithmetic (no contraction into fused multiply-adds). Every
// result is within one unit in the last place of the true value, and nearly
// all of them are the float nearest to it.

namespace varkelo {

// The game's pi: the float nearest to pi (4 x atan(1) in single precision).
constexpr float kPi = 0x1.921fb6p+1f;

float angleCos(float radians);
float angleSin(float radians);
// The angle of the point (x, y) from the positive x axis, in -pi to pi, with
// the usual rules for zeros and infinities: atan2 of (+-0, +0) is +-0, of
// (+-0, -0) is +-pi.
float angleAtan2(float y, float x);

}  // namespace varkelo
