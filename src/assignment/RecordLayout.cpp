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
    layout.RecordStart = static_cast<std::int32_t>(s);
    layout.WaypointCount = ReadSignedWord(image, layout.WaypointCountPos());
    if (layout.WaypointCount < 0 || layout.WaypointCount > MaxWaypoints) return std::nullopt;
    layout.OpaqueBlock = layout.WaypointPos(layout.WaypointCount + 1);
    if (!InImage(layout.OpaqueBlock, 2)) return std::nullopt;
    const std::int32_t length = ReadSignedWord(image, layout.OpaqueBlock);
    layout.DepartureBlock = layout.OpaqueBlock + (length != 0 ? length : 2);
    // From the DepartureBlock on, everything addressed is one run of bytes up to End().
    if (!InImage(layout.DepartureBlock, DepartureBlockHead)) return std::nullopt;
    layout.DepartureRunwayCount = ReadByte(image, layout.DepartureBlock + AirportRunwayCountOffset);
    layout.DestinationBlock =
        DepartureRunwayPos(layout.DepartureRunwayTablePos(), layout.DepartureRunwayCount);
    if (!InImage(layout.DestinationBlock, DestinationBlockHead)) return std::nullopt;
    layout.ArrivalRunwayCount = ReadByte(image, layout.DestinationBlock + AirportRunwayCountOffset);
    layout.EnvironmentArea =
        ArrivalRunwayPos(layout.ArrivalRunwayTablePos(), layout.ArrivalRunwayCount) + DestinationBlockTail;
    if (!InImage(layout.EnvironmentArea, layout.End() - layout.EnvironmentArea)) return std::nullopt;
    return layout;
}
