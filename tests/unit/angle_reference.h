#pragma once

#include <mpfr.h>

#include <cmath>
#include <limits>

// The error of a float result of cos, sin or atan2 in units in the last
// place of the true value, worked out with 160-bit arithmetic.

namespace varkelo::angle_reference {

enum class Function { Cos, Sin, Atan2 };

class Reference {
public:
    Reference()
    {
        mpfr_inits2(kPrecision, exact_, difference_, argument_, second_, static_cast<mpfr_ptr>(0));
    }
    ~Reference() { mpfr_clears(exact_, difference_, argument_, second_, static_cast<mpfr_ptr>(0)); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // |result - f(x)| / ulp(f(x)); for atan2, x is y and y is x, as in
    // atan2(y, x). 0 when both are exactly 0, infinity for a non-zero
    // result where the true value is 0.
    double ulpError(Function f, float result, float x, float y = 0.0f)
    {
        mpfr_set_flt(argument_, x, MPFR_RNDN);
        switch (f) {
            case Function::Cos:
                mpfr_cos(exact_, argument_, MPFR_RNDN);
                break;
            case Function::Sin:
                mpfr_sin(exact_, argument_, MPFR_RNDN);
                break;
            case Function::Atan2:
                mpfr_set_flt(second_, y, MPFR_RNDN);
                mpfr_atan2(exact_, argument_, second_, MPFR_RNDN);
                break;
        }
        if (mpfr_zero_p(exact_)) {
            return result == 0.0f ? 0.0 : std::numeric_limits<double>::infinity();
        }
        // The float grid around the true value: 24 bits, subnormal below
        // 2^-126.
        long exponent = mpfr_get_exp(exact_) - 24;  // exact = m 2^e, 1/2 <= m < 1
        if (exponent < -149) {
            exponent = -149;
        }
        mpfr_set_flt(difference_, result, MPFR_RNDN);
        mpfr_sub(difference_, difference_, exact_, MPFR_RNDN);
        mpfr_abs(difference_, difference_, MPFR_RNDN);
        mpfr_mul_2si(difference_, difference_, -exponent, MPFR_RNDN);
        return mpfr_get_d(difference_, MPFR_RNDN);
    }

    // The float nearest to f(x).
    float nearest(Function f, float x, float y = 0.0f)
    {
        ulpError(f, 0.0f, x, y);
        return mpfr_get_flt(exact_, MPFR_RNDN);
    }

private:
    static constexpr mpfr_prec_t kPrecision = 160;
    mpfr_t exact_;
    mpfr_t difference_;
    mpfr_t argument_;
    mpfr_t second_;
};

}  // namespace varkelo::angle_reference
