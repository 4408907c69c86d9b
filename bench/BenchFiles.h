#pragma once
// The assignment files the benchmarks and the terminal measurement work on, made by the builder.

#include "AssignmentBuilder.h"

#include <string>
#include <vector>

// A route of `waypoints` consistent waypoints: the checks find nothing to repair.
inline RecordSpec BenchRoute(int waypoints) {
    RecordSpec record;
    for (int k = 0; k < waypoints; ++k) {
        WaypointSpec point;
        point.X = static_cast<std::int16_t>(10 + 37 * k);
        point.Y = static_cast<std::int16_t>(-20 + 11 * (k % 5));
        point.Altitude = static_cast<std::uint8_t>(40 + 3 * (k % 50));
        record.Waypoints.push_back(point);
    }
    record.DestinationX = static_cast<std::int16_t>(40 + 37 * waypoints);
    for (auto& block : record.Blocks) {
        block.Clouds[0] = CloudLayerSpec{1524, 610, 6};
        block.Winds[0] = WindLayerSpec{300, 0, 16384, 12};
    }
    return record;
}

// The largest file: 57,340 bytes, 255 directory entries, the first 60 with records of their own (the one
// with 40 waypoints first) and the rest sharing them. `airports`, when given, names the departure and the
// destination of each of the 60 records in turn (120 names); otherwise every route flies from KJFK to KBOS.
inline BuiltFile LargestBenchFile(const std::vector<std::string>& airports = {}) {
    FileSpec fileSpec;
    for (int i = 0; i < 255; ++i) {
        EntrySpec entry{"ASSIGNMENT " + std::to_string(i), std::nullopt, std::nullopt};
        if (i < 60) {
            entry.Record = BenchRoute(i == 0 ? 40 : i % 6);
            if (!airports.empty()) {
                entry.Record->DepartureId = airports.at(static_cast<std::size_t>(2 * i));
                entry.Record->DestinationId = airports.at(static_cast<std::size_t>(2 * i + 1));
            }
        }
        fileSpec.Entries.push_back(entry);
    }
    const BuiltFile first = BuildAssignmentFile(fileSpec);
    for (int i = 60; i < 255; ++i)
        fileSpec.Entries[static_cast<std::size_t>(i)].RecordOffset =
            static_cast<std::uint16_t>(first.RecordOffsets[static_cast<std::size_t>(i % 60)]);
    fileSpec.PadToSize = 57340;
    BuiltFile built = BuildAssignmentFile(fileSpec);
    built.Bytes.resize(57340);
    return built;
}
