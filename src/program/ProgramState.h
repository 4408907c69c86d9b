#pragma once
// The program-wide state: everything the editor knows lives here for the whole run, as plain members
// under the names the rest of the program uses for them. Only the main line holds it; the parts below
// are handed the members they read and write.

#include "assignment/FileSteps.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file (its names, its image, the file layer) as the batch commands have it, then what the editor knows
// of the assignment being edited.
struct ProgramState : OpenedFile {
    std::vector<AssignmentNode> AssignmentList;
    std::size_t CurrentAssignment = 0; // index into AssignmentList

    // The chosen record: SelectedOffset, EnvAreaPos, FlightLevelPos and the two runway table positions.
    RecordPositions Positions;
    std::string DepartureId; // 5 characters
    std::string DestinationId;
    RunwayLists Runways;
};
