#pragma once
// The route length check: recomputes the route from the departure airport through every waypoint to the
// destination and rewrites RouteDistance.

#include "assignment/RecordLayout.h"

#include <cstdint>

// The running total is a 6-byte real: sign, 8-bit exponent, 40-bit significand (hidden bit included).
// Rounds x to those 40 bits; the first dropped bit alone decides: 1 rounds the magnitude up, 0 down.
long double RoundToReal48(long double x);

// The length of the route in grid units, as the running total holds it after the last leg.
long double RouteTotal(const FileImageBytes& image, const RecordLayout& layout);

// A total rounded to a whole number, an exact half going to the even neighbour.
std::int64_t LengthOfTotal(long double total);

// The longest route whose length the record's word holds; the check refuses anything longer.
inline constexpr std::int64_t MaxRouteDistance = 32767;

// The computed length Lc of the record's route (the rounded total), which may exceed 32767.
std::int64_t ComputeRouteLength(const FileImageBytes& image, const RecordLayout& layout);

// What the check finds in a record that is sound and whose computed length fits 0..32767: the stored and
// the computed length, and whether they differ by more than the tolerance, a fiftieth of the length.
struct RouteLengthFinding {
    std::int64_t Stored = 0;
    std::int64_t Computed = 0;
    bool Repair = false;
};
RouteLengthFinding InspectRouteLength(const FileImageBytes& image, const RecordLayout& layout);

// Writes the computed length over RouteDistance, whatever was stored; true when the stored one was off by
// more than the tolerance (the record was repaired). The record at selectedOffset must be sound and its
// computed length fit 0..32767.
bool RewriteRouteLength(FileImageBytes& image, std::int32_t selectedOffset);
// The same check, giving what it found: the stored length before, the computed one written, and Repair.
RouteLengthFinding RepairRouteLength(FileImageBytes& image, std::int32_t selectedOffset);
// The same on a record already located.
RouteLengthFinding RepairRouteLength(FileImageBytes& image, const RecordLayout& layout);
