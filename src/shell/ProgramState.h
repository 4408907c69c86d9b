#pragma once
// The program-wide state: everything the editor knows lives here for the whole run, as plain members
// under the names the rest of the program uses for them.

#include "assignment/FileImage.h"
#include "shell/FileOps.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A framed panel: columns and rows relative to the current window, and its background colour.
struct BoxSpec {
    std::uint8_t Left = 0;
    std::uint8_t Right = 0;
    std::uint8_t Top = 0;
    std::uint8_t Bottom = 0;
    std::uint8_t Colour = 0;
};

// One offered (IFR) assignment of the directory.
struct AssignmentNode {
    std::string Name;              // the 40 bytes of AssignmentName, as stored
    std::int32_t RecordOffset = 0; // 0..65535
};

// The runway lists keep their order as vector order; `Index` is a node's identity, not its place.
struct DepartureRunwayNode {
    std::uint8_t Index = 0;
    std::string Name; // the 3 bytes of RunwayName, NUL included
};

struct ArrivalRunwayNode {
    std::uint8_t Index = 0;
    std::string Name;
    std::array<std::uint8_t, 15> Entry{}; // the whole table entry, written back in list order
};

struct ProgramState {
    std::string FileName; // as typed (at most 40 characters), upper-cased; "USA.FAL" by default
    std::string DiskName; // the file actually found on disk for FileName, letter case ignored
    FileImageBytes FileImage;
    std::uint16_t LoadedCount = 0;

    std::int32_t SelectedOffset = 0;
    std::int32_t ImagePos = 0;
    std::int32_t EnvAreaPos = 0;
    std::int32_t FlightLevelPos = 0;
    std::int32_t DepartureRunwayTablePos = 0;
    std::int32_t ArrivalRunwayTablePos = 0;

    std::uint8_t RepairFlag = 1;
    std::uint8_t NavKey = 0;
    int ScreenKind = 1;
    std::string ScreenTitle;
    BoxSpec Box;

    std::vector<AssignmentNode> AssignmentList;
    std::size_t CurrentAssignment = 0; // index into AssignmentList

    std::string DepartureId; // 5 characters
    std::string DestinationId;
    std::vector<DepartureRunwayNode> DepartureRunwayList;
    std::vector<ArrivalRunwayNode> ArrivalRunwayList;

    FileOps* Files = &SystemFileOps(); // replaced by tests that make file operations fail

    ProgramState() { FileImage.fill(0xFF); }
};
