#!/usr/bin/env python3
"""Works out the constants of src/core/AngleMath.cpp with exact integer
arithmetic and prints them as C++ hexadecimal literals.

  pi           by Machin's formula, pi/4 = 4 atan(1/5) - atan(1/239)
  pi/2 split   into two 33-bit parts and a rounded rest, for the reduction of
               arguments below 2^20 (k * part is exact for k < 2^20)
  2/pi bits    224 bits after the binary point, as 32-bit words, for the
               reduction of larger arguments
  atan(j/8)    j = 1..8, the centres of the arctangent's pieces

Every value is rounded to the nearest double by Python's exact conversion of
a fraction.
"""
from fractions import Fraction

BITS = 640  # fixed-point bits of every series


def atan_inverse(n):
    """atan(1/n) * 2^BITS, n > 1."""
    one = 1 << BITS
    total = 0
    power = one // n
    k = 0
    n2 = n * n
    while power:
        term = power // (2 * k + 1)
        total += -term if k % 2 else term
        power //= n2
        k += 1
    return total


def atan_rational(p, q):
    """atan(p/q) * 2^BITS for 0 < p/q <= 1 by the series, with argument
    halving first: atan(x) = 2 atan(x / (1 + sqrt(1 + x^2)))."""
    x = Fraction(p, q)
    halvings = 0
    while x > Fraction(1, 8):
        # sqrt to BITS + 64 bits, then back to a fraction
        s2 = 1 + x * x
        scale = 1 << (2 * (BITS + 64))
        root = isqrt(s2.numerator * scale // s2.denominator)
        x = x / (1 + Fraction(root, 1 << (BITS + 64)))
        halvings += 1
    one = 1 << BITS
    xf = x.numerator * one // x.denominator  # x * 2^BITS
    x2 = xf * xf >> BITS
    total = 0
    power = xf
    k = 0
    while power:
        term = power // (2 * k + 1)
        total += -term if k % 2 else term
        power = power * x2 >> BITS
        k += 1
    return total << halvings


def isqrt(n):
    x = 1 << ((n.bit_length() + 1) // 2)
    while True:
        y = (x + n // x) // 2
        if y >= x:
            return x
        x = y


def hex_double(value):
    return float(value).hex()


def main():
    pi = 4 * (4 * atan_inverse(5) - atan_inverse(239))  # pi * 2^BITS
    pi_f = Fraction(pi, 1 << BITS)
    print("pi       ", hex_double(pi_f))
    print("pi/2     ", hex_double(pi_f / 2))
    print("2/pi     ", hex_double(2 / pi_f))

    half = pi_f / 2
    # pi/2 lies in [1, 2): 33 significant bits are the multiples of 2^-32.
    part1 = Fraction(int(half * (1 << 32)), 1 << 32)
    part2 = Fraction(int((half - part1) * (1 << 65)), 1 << 65)
    part3 = half - part1 - part2
    print("pi/2 part1", hex_double(part1))
    print("pi/2 part2", hex_double(part2))
    print("pi/2 part3", hex_double(part3))
    assert Fraction(float(part1)) == part1 and Fraction(float(part2)) == part2

    two_over_pi = int(Fraction(2 << (32 * 7), 1) / pi_f)  # 224 bits after the point
    words = [(two_over_pi >> (32 * (6 - i))) & 0xFFFFFFFF for i in range(7)]
    print("2/pi words", ", ".join("0x%08x" % w for w in words))

    for j in range(1, 9):
        value = Fraction(atan_rational(j, 8), 1 << BITS)
        print("atan(%d/8)" % j, hex_double(value))
    # a check of the two ways: atan(1) is pi/4
    assert abs(Fraction(atan_rational(8, 8), 1 << BITS) - pi_f / 4) < Fraction(1, 1 << 500)


if __name__ == "__main__":
    main()
