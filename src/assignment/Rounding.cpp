#include "assignment/Rounding.h"

long double RoundHalfDown(long double x) {
    // The floor from the nearest whole number, which needs no change of rounding mode as floor does.
    const long double nearest = RoundHalfEven(x);
    const long double below = nearest > x ? nearest - 1 : nearest;
    return x - below > 0.5L ? below + 1 : below;
}
