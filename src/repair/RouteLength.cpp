#include "repair/RouteLength.h"

#include "system/Rounding.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
constexpr int Real48SignificandBits = 40;

// The rounding of RoundToReal48 through the frexp family, for any long double.
long double RoundToReal48Portable(long double x) {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent); // 0.5 <= fraction < 1
    const long double scaled = std::ldexp(fraction, Real48SignificandBits);
    long double kept = std::trunc(scaled);
    // scaled - kept is exact: the dropped bits as a fraction of the last kept bit.
    if (scaled - kept >= 0.5L) kept += 1; // a carry to 2^40 is exact and moves the exponent up
    return std::copysign(std::ldexp(kept, exponent - Real48SignificandBits), x);
}

// The 80-bit extended format of x86: a 64-bit significand whose leading bit is explicit, then the sign and
// the 15-bit exponent. The rounding is a few integer steps on the significand, at a tenth of the cost of
// the frexp family, which every leg of every route pays.
constexpr bool ExtendedLongDouble =
    std::numeric_limits<long double>::is_iec559 && std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384 && std::endian::native == std::endian::little;

inline long double RoundToReal48Extended(long double x) {
    constexpr int Dropped = 64 - Real48SignificandBits;
    constexpr std::uint64_t Leading = std::uint64_t{1} << 63;
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &x, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + sizeof significand,
                sizeof signAndExponent);
    // The rare numbers that are not normal, and those whose carry could reach infinity, take the portable
    // way.
    const int exponent = signAndExponent & 0x7FFF;
    if ((significand & Leading) == 0 || exponent == 0 || exponent >= 0x7FFE) return RoundToReal48Portable(x);
    // Adding half of the last kept bit rounds the magnitude up exactly when the first dropped bit is 1.
    significand += std::uint64_t{1} << (Dropped - 1);
    if ((significand & Leading) == 0) { // the carry ran out of the significand: 1.0 times the next power
        significand = Leading;
        ++signAndExponent;
    }
    significand &= ~((std::uint64_t{1} << Dropped) - 1);
    long double rounded = 0;
    std::memcpy(&rounded, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&rounded) + sizeof significand, &signAndExponent,
                sizeof signAndExponent);
    return rounded;
}

// The body of RoundToReal48, inlined into the route's sum.
inline long double RoundedToReal48(long double x) {
    // The 6-byte real's exponent covers about 2^-129..2^127; route totals lie between 1 and a few million
    // or are 0, so only the significand needs rounding here. Zero stays zero.
    if (x == 0 || !std::isfinite(x)) return x;
    if constexpr (ExtendedLongDouble)
        return RoundToReal48Extended(x);
    else
        return RoundToReal48Portable(x);
}
} // namespace

long double RoundToReal48(long double x) {
    return RoundedToReal48(x);
}

long double RouteTotal(const FileImageBytes& image, const RecordLayout& layout) {
    // Departure airport, waypoints 1..n in table order, destination airport; each leg from the point
    // before it, read as the walk goes.
    long double total = 0;
    std::int16_t x = ReadBiasedCoordinate(image, layout.DepartureXPos());
    std::int16_t y = ReadBiasedCoordinate(image, layout.DepartureYPos());
    const auto leg = [&](std::int32_t xPos, std::int32_t yPos) {
        const std::int16_t nextX = ReadBiasedCoordinate(image, xPos);
        const std::int16_t nextY = ReadBiasedCoordinate(image, yPos);
        // Differences reach 65535 and squares 2^33: exact as integers and in a 64-bit significand.
        const std::int64_t dx = std::int64_t{nextX} - x;
        const std::int64_t dy = std::int64_t{nextY} - y;
        total = RoundedToReal48(total + std::sqrt(static_cast<long double>(dy * dy + dx * dx)));
        x = nextX;
        y = nextY;
    };
    for (std::int32_t k = 1; k <= layout.WaypointCount; ++k)
        leg(layout.WaypointXPos(k), layout.WaypointYPos(k));
    leg(layout.DestinationXPos(), layout.DestinationYPos());
    return total;
}

std::int64_t LengthOfTotal(long double total) {
    return RoundHalfEvenToInteger(total);
}

std::int64_t ComputeRouteLength(const FileImageBytes& image, const RecordLayout& layout) {
    return LengthOfTotal(RouteTotal(image, layout));
}

RouteLengthFinding InspectRouteLength(const FileImageBytes& image, const RecordLayout& layout) {
    const std::int64_t computed = ComputeRouteLength(image, layout);
    if (computed < 0 || computed > MaxRouteDistance)
        throw std::logic_error("route length check on a route too long to hold");
    const std::int64_t tolerance = LengthOfTotal(static_cast<long double>(computed) / 50);
    const std::int64_t stored = ReadWord(image, layout.RouteDistancePos());
    return {stored, computed, std::abs(computed - stored) > tolerance};
}

RouteLengthFinding RepairRouteLength(FileImageBytes& image, std::int32_t selectedOffset) {
    const auto layout = LocateRecord(image, selectedOffset);
    if (!layout) throw std::logic_error("route length check on a damaged record");
    return RepairRouteLength(image, *layout);
}

RouteLengthFinding RepairRouteLength(FileImageBytes& image, const RecordLayout& layout) {
    const RouteLengthFinding finding = InspectRouteLength(image, layout);
    WriteWord(image, layout.RouteDistancePos(), static_cast<std::uint16_t>(finding.Computed));
    return finding;
}

bool RewriteRouteLength(FileImageBytes& image, std::int32_t selectedOffset) {
    return RepairRouteLength(image, selectedOffset).Repair;
}
