#include "repair/RouteLength.h"

#include "assignment/Rounding.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
constexpr int Real48SignificandBits = 40;

struct RoutePoint {
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

// Departure airport, waypoints 1..n in table order, destination airport.
std::vector<RoutePoint> RoutePoints(const FileImageBytes& image, const RecordLayout& layout) {
    std::vector<RoutePoint> points;
    points.push_back({ReadBiasedCoordinate(image, layout.DepartureXPos()),
                      ReadBiasedCoordinate(image, layout.DepartureYPos())});
    for (std::int32_t k = 1; k <= layout.WaypointCount; ++k)
        points.push_back({ReadBiasedCoordinate(image, layout.WaypointXPos(k)),
                          ReadBiasedCoordinate(image, layout.WaypointYPos(k))});
    points.push_back({ReadBiasedCoordinate(image, layout.DestinationXPos()),
                      ReadBiasedCoordinate(image, layout.DestinationYPos())});
    return points;
}
} // namespace

long double RoundToReal48(long double x) {
    // The 6-byte real's exponent covers about 2^-129..2^127; route totals lie between 1 and a few million
    // or are 0, so only the significand needs rounding here. Zero stays zero.
    if (x == 0 || !std::isfinite(x)) return x;
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent); // 0.5 <= fraction < 1
    const long double scaled = std::ldexp(fraction, Real48SignificandBits);
    long double kept = std::trunc(scaled);
    // scaled - kept is exact: the dropped bits as a fraction of the last kept bit.
    if (scaled - kept >= 0.5L) kept += 1; // a carry to 2^40 is exact and moves the exponent up
    return std::copysign(std::ldexp(kept, exponent - Real48SignificandBits), x);
}

long double RouteTotal(const FileImageBytes& image, const RecordLayout& layout) {
    const std::vector<RoutePoint> points = RoutePoints(image, layout);
    long double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Differences reach 65535 and squares 2^33: exact as integers and in a 64-bit significand.
        const std::int64_t dx = std::int64_t{points[i].X} - points[i - 1].X;
        const std::int64_t dy = std::int64_t{points[i].Y} - points[i - 1].Y;
        const long double leg = std::sqrt(static_cast<long double>(dy * dy + dx * dx));
        total = RoundToReal48(total + leg);
    }
    return total;
}

std::int64_t LengthOfTotal(long double total) {
    return static_cast<std::int64_t>(RoundHalfEven(total));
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
    const RouteLengthFinding finding = InspectRouteLength(image, *layout);
    WriteWord(image, layout->RouteDistancePos(), static_cast<std::uint16_t>(finding.Computed));
    return finding;
}

bool CheckRouteLength(FileImageBytes& image, std::int32_t selectedOffset) {
    return RepairRouteLength(image, selectedOffset).Repair;
}
