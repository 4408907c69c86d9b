#pragma once
// The waypoint altitude check: each WaypointAltitude against its AltitudeText.

#include "assignment/FileImage.h"

#include <cstdint>

// The number held in the AltitudeText at `position`: one character when byte 1 is NUL, two when byte 2 is,
// else three; the characters are not tested for being digits, each counts its code minus '0'.
std::int32_t AltitudeTextValue(const FileImageBytes& image, std::int32_t position);

// True when it rewrote a WaypointAltitude (the record was repaired). An empty AltitudeText after the last
// waypoint's is filled from the one after it, without a report. The record at selectedOffset must be sound.
bool CheckWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset);
