#pragma once

#include <cfloat>
#include <limits>

// The game's frames follow from its float arithmetic, so a recording plays
// back the same only where that arithmetic is the same: IEEE single and
// double precision, each operation rounded to its own type (no wider
// intermediate results), and nothing reordered or fused. The build turns
// contraction into fused multiply-adds off (-ffp-contract=off); these checks
// stop a build on a target or with options that break the rest.

static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE single precision");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE double precision");
static_assert(FLT_EVAL_METHOD == 0, "floats must be evaluated as floats, doubles as doubles");

#if defined(__FAST_MATH__)
#error "the game must not be built with -ffast-math or -Ofast"
#endif
