#pragma once
// The waypoint altitude check: each WaypointAltitude against its AltitudeText.

#include "assignment/FileImage.h"
#include "shell/ProgramState.h"

#include <cstdint>

// The number held in the AltitudeText at `position`: one character when byte 1 is NUL, two when byte 2 is,
// else three; the characters are not tested for being digits, each counts its code minus '0'.
std::int32_t AltitudeTextValue(const FileImageBytes& image, std::int32_t position);

// Sets repairFlag to 1, and to 0 when it rewrote a WaypointAltitude. An empty AltitudeText after the last
// waypoint's is filled from the one after it, without a report.
void CheckWaypointAltitudes(ProgramState& state, std::int32_t recordOffset, std::uint8_t& repairFlag);
