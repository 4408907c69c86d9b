#pragma once
// The program-wide state: everything the editor knows lives here for the whole run, as plain members
// under the names the rest of the program uses for them. Only the main line holds it; the parts below
// are handed the members they read and write.

#include "assignment/FileImage.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "system/FileOps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ProgramState {
    std::string FileName; // as typed (at most 40 characters at the prompt), upper-cased; "USA.FAL" by default
    std::string DiskName; // the file itself on disk for FileName: letter case ignored, links followed
    bool ThroughLink = false; // DiskName was reached through a symbolic link; messages name it, not FileName
    FileImageBytes FileImage;
    std::uint16_t LoadedCount = 0;

    std::vector<AssignmentNode> AssignmentList;
    std::size_t CurrentAssignment = 0; // index into AssignmentList

    // The chosen record: SelectedOffset, EnvAreaPos, FlightLevelPos and the two runway table positions.
    RecordPositions Positions;
    std::string DepartureId; // 5 characters
    std::string DestinationId;
    RunwayLists Runways;

    FileOps* Files = &SystemFileOps(); // replaced by tests that make file operations fail

    ProgramState() { FileImage.fill(0xFF); }
};
