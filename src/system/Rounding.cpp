#include "system/Rounding.h"

long double RoundHalfDown(long double x) {
    // The floor from the nearest whole number, which needs no change of rounding mode as floor does.
    const long double nearest = RoundHalfEven(x);
    const long double below = nearest > x ? nearest - 1 : nearest;
    return x - below > 0.5L ? below + 1 : below;
}

long long DivideRoundHalfEven(long long num, long long den) {
    long long quotient = num / den;
    long long remainder = num % den;
    if (remainder < 0) { // make the remainder 0..den - 1, the quotient the floor
        remainder += den;
        --quotient;
    }
    if (2 * remainder > den || (2 * remainder == den && quotient % 2 != 0)) ++quotient;
    return quotient;
}
