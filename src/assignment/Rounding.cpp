#include "assignment/Rounding.h"

#include <cmath>

long double RoundHalfEven(long double x) {
    // The default rounding mode is to nearest, ties to even; nothing in the program changes it.
    return std::nearbyintl(x);
}

long double RoundHalfDown(long double x) {
    const long double below = std::floor(x);
    return x - below > 0.5L ? below + 1 : below;
}
