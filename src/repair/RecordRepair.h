#pragma once
// Both checks on one record, in the order the editor runs them before the screens: the route length, then
// the waypoint altitudes. Either writes the record in place; the inspection tells what they would do.

#include "assignment/FileImage.h"

#include <cstdint>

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
