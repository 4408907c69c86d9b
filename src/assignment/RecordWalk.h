#pragma once
// Walking the chosen AssignmentRecord: the positions the screens need, the airport identifiers and the
// two runway lists.

#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Where the parts of the chosen record that the screens edit lie in FileImage.
struct RecordPositions {
    std::int32_t SelectedOffset = 0;
    std::int32_t EnvAreaPos = 0;
    std::int32_t FlightLevelPos = 0;
    std::int32_t DepartureRunwayTablePos = 0;
    std::int32_t ArrivalRunwayTablePos = 0;
};

// The runway lists keep their order as vector order; `Index` is a node's identity, not its place.
struct DepartureRunwayNode {
    std::uint8_t Index = 0;
    std::string Name; // the 3 bytes of RunwayName, NUL included
};

struct ArrivalRunwayNode {
    std::uint8_t Index = 0;
    std::string Name;
    // The whole table entry, written back in list order.
    std::array<std::uint8_t, ArrivalRunwayEntrySize> Entry{};
};

// The Name of the node whose Index is `index`, as the pickers find it: the last match wins, `fallback`
// when none matches.
template <typename List>
std::string RunwayName(const List& list, std::uint8_t index, const std::string& fallback) {
    std::string name = fallback;
    for (const auto& node : list)
        if (node.Index == index) name = node.Name;
    return name;
}

struct RunwayLists {
    std::vector<DepartureRunwayNode> DepartureRunwayList;
    std::vector<ArrivalRunwayNode> ArrivalRunwayList;
};

struct WalkedRecord {
    RecordPositions Positions;
    std::string DepartureId; // 5 characters
    std::string DestinationId;
    RunwayLists Runways;
};

// The record at selectedOffset must have been found sound by LocateRecord. The walk ends at the
// EnvironmentArea, which is Positions.EnvAreaPos.
WalkedRecord WalkChosenRecord(const FileImageBytes& image, std::int32_t selectedOffset);
