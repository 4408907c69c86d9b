#pragma once
// Both checks on one record, in the order the editor runs them before the screens: the route length, then
// the waypoint altitudes. Either writes the record in place; the inspection tells what they would do. And
// before both, whether the record can be edited at all.

#include "assignment/FileImage.h"

#include <cstdint>
#include <optional>
#include <string>

struct RecordRepair {
    bool RouteRepaired = false;
    std::int64_t StoredLength = 0; // RouteDistance before the check
    std::int64_t ComputedLength = 0;
    int AltitudesRepaired = 0; // WaypointAltitude bytes rewritten
    bool Repaired() const { return RouteRepaired || AltitudesRepaired > 0; }
};

// Runs both checks on the record at selectedOffset, which must be sound with a route length that fits.
RecordRepair RepairRecord(FileImageBytes& image, std::int32_t selectedOffset);

// What RepairRecord would report for the record, leaving the image as it is.
RecordRepair InspectRepairs(const FileImageBytes& image, std::int32_t selectedOffset);

// Why the record at `offset` cannot be edited, or nothing when it can: a layout that leads outside
// FileImage (or a waypoint count outside 0..40), or a route too long for the length the check keeps.
std::optional<std::string> RecordDamage(const FileImageBytes& image, std::int64_t offset);
