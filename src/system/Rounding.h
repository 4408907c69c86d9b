#pragma once
// The ways the program turns a real or a quotient into a whole number, in one place for the checks, the
// fields and the weather read from outside.

#include <cmath>

// Nearest, an exact half to the even neighbour. The default rounding mode is to nearest, ties to even, and
// nothing in the program changes it. rint, not nearbyint: the two differ only in the inexact flag, which
// the program never reads, and nearbyint saves and restores the whole floating-point environment for it.
inline long double RoundHalfEven(long double x) {
    return std::rint(x);
}

// The same as an integer; x must round to a value within long long's range. A whole x comes back as it
// is: this is also how a whole real becomes an integer, since a cast, which rounds towards zero, makes
// the x87 unit switch its rounding mode and back for every value.
inline long long RoundHalfEvenToInteger(long double x) {
    return std::llrint(x);
}

// Nearest, an exact half rounded down (towards minus infinity).
long double RoundHalfDown(long double x);

// num / den to the nearest integer, an exact half to the even neighbour; den > 0. In integers, so that a
// tie is a real tie and never depends on how a real happens to lie in binary.
long long DivideRoundHalfEven(long long num, long long den);
