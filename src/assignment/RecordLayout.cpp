#include "assignment/RecordLayout.h"

namespace {
// A DepartureBlock up to its runway table, a DestinationBlock up to its runway table, and the bytes
// between the arrival table and the EnvironmentArea.
constexpr std::int32_t DepartureBlockHead = 15, DestinationBlockHead = 13, DestinationBlockTail = 8;
constexpr std::int32_t AirportRunwayCountOffset = 11;
} // namespace

std::optional<RecordLayout> LocateRecord(const FileImageBytes& image, std::int64_t s) {
    if (!InImage(s, 27)) return std::nullopt;
    RecordLayout layout;
    layout.S = static_cast<std::int32_t>(s);
    layout.WaypointCount = ReadSignedWord(image, layout.WaypointCountPos());
    if (layout.WaypointCount < 0 || layout.WaypointCount > MaxWaypoints) return std::nullopt;
    layout.T = layout.WaypointPos(layout.WaypointCount + 1);
    if (!InImage(layout.T, 2)) return std::nullopt;
    const std::int32_t length = ReadSignedWord(image, layout.T);
    layout.D = layout.T + (length != 0 ? length : 2);
    // From the DepartureBlock on, everything addressed is one run of bytes up to End().
    if (!InImage(layout.D, DepartureBlockHead)) return std::nullopt;
    layout.DepartureRunwayCount = ReadByte(image, layout.D + AirportRunwayCountOffset);
    layout.A = DepartureRunwayPos(layout.DepartureRunwayTablePos(), layout.DepartureRunwayCount);
    if (!InImage(layout.A, DestinationBlockHead)) return std::nullopt;
    layout.ArrivalRunwayCount = ReadByte(image, layout.A + AirportRunwayCountOffset);
    layout.E =
        ArrivalRunwayPos(layout.ArrivalRunwayTablePos(), layout.ArrivalRunwayCount) + DestinationBlockTail;
    if (!InImage(layout.E, layout.End() - layout.E)) return std::nullopt;
    return layout;
}
