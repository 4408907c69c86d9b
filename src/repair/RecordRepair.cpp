#include "repair/RecordRepair.h"

#include "assignment/RecordLayout.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {
// The checks run on sound records only.
RecordLayout SoundRecord(const FileImageBytes& image, std::int32_t selectedOffset) {
    const auto layout = LocateRecord(image, selectedOffset);
    if (!layout) throw std::logic_error("a check on a damaged record");
    return *layout;
}

RouteLengthFinding RouteOf(const FileImageBytes& image, std::int32_t selectedOffset) {
    return InspectRouteLength(image, SoundRecord(image, selectedOffset));
}
} // namespace

RecordRepair RepairRecord(FileImageBytes& image, std::int32_t selectedOffset) {
    const RecordLayout layout = SoundRecord(image, selectedOffset);
    const RouteLengthFinding route = RepairRouteLength(image, layout);
    RecordRepair repair;
    repair.StoredLength = route.Stored;
    repair.ComputedLength = route.Computed;
    repair.RouteRepaired = route.Repair;
    // A new length may be a byte the layout is read from, where the parts overlap; only then is the record
    // located again for the second check.
    repair.AltitudesRepaired = route.Computed == route.Stored
                                   ? RepairWaypointAltitudes(image, layout)
                                   : RepairWaypointAltitudes(image, selectedOffset);
    return repair;
}

RecordRepair InspectRepairs(const FileImageBytes& image, std::int32_t selectedOffset) {
    // A record that the checks leave as it is needs no copy; any other is checked on a copy, so that what
    // one check writes is seen by the next exactly as before the screens.
    const RouteLengthFinding route = RouteOf(image, selectedOffset);
    if (route.Stored == route.Computed && WaypointAltitudesAgree(image, selectedOffset))
        return RecordRepair{false, route.Stored, route.Computed, 0};
    const auto copy = std::make_unique<FileImageBytes>(image);
    return RepairRecord(*copy, selectedOffset);
}

std::optional<std::string> RecordDamage(const FileImageBytes& image, std::int64_t offset) {
    const auto layout = LocateRecord(image, offset);
    if (!layout) return "its counts or offsets lead outside the file";
    const std::int64_t length = ComputeRouteLength(image, *layout);
    if (length > MaxRouteDistance)
        return "its route length " + std::to_string(length) + " is more than " +
               std::to_string(MaxRouteDistance);
    return std::nullopt;
}
