#pragma once
// Where the parts of an assignment record lie. The record walk and both consistency checks locate a record
// through LocateRecord alone, so they always agree on its positions.

#include "assignment/FileImage.h"

#include <cstdint>
#include <optional>

inline constexpr std::int32_t MaxWaypoints = 40;

struct RecordLayout {
    std::int32_t S = 0;                    // first byte of the AssignmentRecord
    std::int32_t WaypointCount = 0;        // n
    std::int32_t T = 0;                    // OpaqueBlock, right after the waypoint table
    std::int32_t D = 0;                    // DepartureBlock
    std::int32_t DepartureRunwayCount = 0; // m
    std::int32_t A = 0;                    // DestinationBlock
    std::int32_t ArrivalRunwayCount = 0;   // q
    std::int32_t E = 0;                    // EnvironmentArea

    std::int32_t RouteDistancePos() const { return S + 21; }
    std::int32_t FlightLevelPos() const { return S + 23; }
    std::int32_t WaypointPos(std::int32_t k) const { return S + 27 + 16 * (k - 1); } // k = 1..n
    std::int32_t DepartureRunwayTablePos() const { return D + 15; }
    std::int32_t ArrivalRunwayTablePos() const { return A + 13; }
    std::int32_t AltitudeTextPos(std::int32_t k) const { return E + 162 + 10 * k; } // k = 0..n + 2
    // One past the last byte that the editor ever addresses: the end of AltitudeText entry n + 2.
    std::int32_t End() const { return AltitudeTextPos(WaypointCount + 3); }
};

// Locates the record that begins at `s`. Gives nothing for a damaged record: a WaypointCount outside
// 0..40, or an offset, count or length word that leads any addressed byte outside FileImage.
std::optional<RecordLayout> LocateRecord(const FileImageBytes& image, std::int64_t s);
