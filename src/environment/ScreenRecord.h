#pragma once
// What the environment screens read and write: the file image, and the chosen record's positions, runway
// lists and name. The members refer to the caller's data.

#include "assignment/FileImage.h"
#include "assignment/RecordWalk.h"

#include <cstdint>
#include <string>

struct ScreenRecord {
    FileImageBytes& FileImage;
    const RecordPositions& Positions;
    RunwayLists& Runways;              // the destination picker reorders the arrival list
    const std::string& AssignmentName; // the 40 bytes as stored; heads every screen
};
