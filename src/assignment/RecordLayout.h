#pragma once
// Where everything lies in the assignment file: the directory, the parts of an assignment record, the
// runway tables and the weather of the EnvironmentArea. Every position the editor addresses is formed
// here; the record walk and both consistency checks locate a record through LocateRecord alone, so they
// always agree on its positions.

#include "assignment/FileImage.h"

#include <cstdint>
#include <optional>

// ---- The directory at the start of the file ----

inline constexpr std::int32_t DirectoryCountPos = 0; // a byte: the number of entries
inline constexpr std::int32_t DirectoryEntrySize = 44;
inline constexpr std::int32_t AssignmentNameLength = 40;
inline constexpr std::int32_t DirectoryEntryPos(std::int32_t i) {
    return 2 + DirectoryEntrySize * i;
}
// Inside an entry: the record's offset (a word), then the 40 bytes of the AssignmentName.
inline constexpr std::int32_t EntryRecordOffset = 0, EntryNameOffset = 4;

// ---- An assignment record ----

inline constexpr std::int32_t MaxWaypoints = 40;
inline constexpr std::int32_t AirportIdLength = 5;
inline constexpr std::int32_t RunwayNameLength = 3;
inline constexpr std::int32_t DepartureRunwayEntrySize = 13;
inline constexpr std::int32_t ArrivalRunwayEntrySize = 15;

struct RecordLayout {
    std::int32_t RecordStart = 0;          // the first byte of the AssignmentRecord
    std::int32_t WaypointCount = 0;        // n
    std::int32_t OpaqueBlock = 0;          // skipped by its length word; right after the waypoint table
    std::int32_t DepartureBlock = 0;       // the departure airport with its runway table
    std::int32_t DepartureRunwayCount = 0; // m
    std::int32_t DestinationBlock = 0;     // the destination airport with its runway table
    std::int32_t ArrivalRunwayCount = 0;   // q
    std::int32_t EnvironmentArea = 0; // the date, the time, the three weather blocks and the altitude texts

    bool operator==(const RecordLayout&) const = default;

    std::int32_t RouteDistancePos() const { return RecordStart + 21; }
    std::int32_t FlightLevelPos() const { return RecordStart + 23; }
    std::int32_t WaypointCountPos() const { return RecordStart + 25; }
    std::int32_t WaypointPos(std::int32_t k) const { return RecordStart + 27 + 16 * (k - 1); } // k = 1..n
    std::int32_t WaypointXPos(std::int32_t k) const { return WaypointPos(k) + 8; }
    std::int32_t WaypointYPos(std::int32_t k) const { return WaypointPos(k) + 10; }
    std::int32_t WaypointAltitudePos(std::int32_t k) const { return WaypointPos(k) + 14; }
    // Both airport blocks begin with the AirportId, then the coordinates at 7 and 9.
    std::int32_t DepartureXPos() const { return DepartureBlock + 7; }
    std::int32_t DepartureYPos() const { return DepartureBlock + 9; }
    std::int32_t DestinationXPos() const { return DestinationBlock + 7; }
    std::int32_t DestinationYPos() const { return DestinationBlock + 9; }
    std::int32_t DepartureRunwayTablePos() const { return DepartureBlock + 15; }
    std::int32_t ArrivalRunwayTablePos() const { return DestinationBlock + 13; }
    std::int32_t AltitudeTextPos(std::int32_t k) const {
        return EnvironmentArea + 162 + 10 * k;
    } // k = 0..n + 2
    // One past the last byte that the editor ever addresses: the end of AltitudeText entry n + 2.
    std::int32_t End() const { return AltitudeTextPos(WaypointCount + 3); }
};

// Locates the record that begins at `s`. Gives nothing for a damaged record: a WaypointCount outside
// 0..40, or an offset, count or length word that leads any addressed byte outside FileImage.
std::optional<RecordLayout> LocateRecord(const FileImageBytes& image, std::int64_t s);

// ---- Positions reached from the runway tables ----

// The departure table is preceded by its count (a byte, 4 before) and the selected index (2 before).
inline constexpr std::int32_t DepartureRunwayCountPos(std::int32_t departureRunwayTablePos) {
    return departureRunwayTablePos - 4;
}
inline constexpr std::int32_t SelectedDepartureRunwayPos(std::int32_t departureRunwayTablePos) {
    return departureRunwayTablePos - 2;
}
inline constexpr std::int32_t DepartureRunwayPos(std::int32_t departureRunwayTablePos, std::int32_t k) {
    return departureRunwayTablePos + DepartureRunwayEntrySize * k;
}
// The arrival table is preceded by its count (2 before); its first entry is the runway in use.
inline constexpr std::int32_t ArrivalRunwayCountPos(std::int32_t arrivalRunwayTablePos) {
    return arrivalRunwayTablePos - 2;
}
inline constexpr std::int32_t ArrivalRunwayPos(std::int32_t arrivalRunwayTablePos, std::int32_t k) {
    return arrivalRunwayTablePos + ArrivalRunwayEntrySize * k;
}

// ---- The EnvironmentArea ----

// The three phases of a flight, each with a block of weather and a screen of its own.
enum class ScreenKind : int { Departure = 1, EnRoute = 2, Destination = 3 };

inline constexpr std::int32_t EnvironmentBlockSize = 48;
// The time and the date: two bytes each (hours, minutes; month, day).
inline constexpr std::int32_t EnvTimePos(std::int32_t envAreaPos) {
    return envAreaPos;
}
inline constexpr std::int32_t EnvDatePos(std::int32_t envAreaPos) {
    return envAreaPos + 2;
}
inline constexpr std::int32_t EnvironmentBlockPos(std::int32_t envAreaPos, ScreenKind kind) {
    return envAreaPos + 4 + EnvironmentBlockSize * (static_cast<std::int32_t>(kind) - 1);
}
// The airports' elevations in feet, signed words; the en-route phase has none.
inline constexpr std::int32_t DepartureElevationPos(std::int32_t envAreaPos) {
    return envAreaPos + 158;
}
inline constexpr std::int32_t DestinationElevationPos(std::int32_t envAreaPos) {
    return envAreaPos + 160;
}

// Offsets inside an EnvironmentBlock: the altimeter word, the temperature byte, cloud layers 0 and 1 of 6
// bytes and wind layers 0 (surface) to 3 of 8 bytes.
inline constexpr std::int32_t AltimeterOffset = 0;
inline constexpr std::int32_t TemperatureOffset = 3;
inline constexpr std::int32_t CloudLayers = 2, WindLayers = 4;
inline constexpr std::int32_t CloudLayerOffset(std::int32_t layer) {
    return 4 + 6 * layer;
}
inline constexpr std::int32_t WindLayerOffset(std::int32_t layer) {
    return 16 + 8 * layer;
}
// Inside a layer: the top and bottom height words, then a cloud layer's density byte or a wind layer's
// direction word and speed byte.
inline constexpr std::int32_t TopOffset = 0, BottomOffset = 2, DensityOffset = 4, DirectionOffset = 4,
                              SpeedOffset = 6;
