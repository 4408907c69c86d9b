#include "assignment/RecordLayout.h"

std::optional<RecordLayout> LocateRecord(const FileImageBytes& image, std::int64_t s) {
    if (!InImage(s, 27)) return std::nullopt;
    RecordLayout layout;
    layout.S = static_cast<std::int32_t>(s);
    layout.WaypointCount = ReadSignedWord(image, s + 25);
    if (layout.WaypointCount < 0 || layout.WaypointCount > MaxWaypoints) return std::nullopt;
    layout.T = layout.S + 27 + 16 * layout.WaypointCount;
    if (!InImage(layout.T, 2)) return std::nullopt;
    const std::int32_t length = ReadSignedWord(image, layout.T);
    layout.D = layout.T + (length != 0 ? length : 2);
    // From the DepartureBlock on, everything addressed is one run of bytes up to End().
    if (!InImage(layout.D, 15)) return std::nullopt;
    layout.DepartureRunwayCount = ReadByte(image, layout.D + 11);
    layout.A = layout.D + 15 + 13 * layout.DepartureRunwayCount;
    if (!InImage(layout.A, 13)) return std::nullopt;
    layout.ArrivalRunwayCount = ReadByte(image, layout.A + 11);
    layout.E = layout.A + 21 + 15 * layout.ArrivalRunwayCount;
    if (!InImage(layout.E, layout.End() - layout.E)) return std::nullopt;
    return layout;
}
