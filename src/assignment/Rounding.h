#pragma once
// The two ways the editor turns a real into a whole number, in one place for the checks and the fields.

// Nearest, an exact half to the even neighbour.
long double RoundHalfEven(long double x);
// Nearest, an exact half rounded down (towards minus infinity).
long double RoundHalfDown(long double x);
