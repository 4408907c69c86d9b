#pragma once
// The waypoint altitude check: each WaypointAltitude against its AltitudeText.

#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"

#include <cstdint>

// The number held in the AltitudeText at `position`: one character when byte 1 is NUL, two when byte 2 is,
// else three; the characters are not tested for being digits, each counts its code minus '0'.
std::int32_t AltitudeTextValue(const FileImageBytes& image, std::int32_t position);

// Gives how many WaypointAltitude bytes it rewrote. An empty AltitudeText after the last waypoint's is
// filled from the one after it, without a report. The record at selectedOffset must be sound.
int RepairWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset);
// The same on a record already located.
int RepairWaypointAltitudes(FileImageBytes& image, const RecordLayout& layout);
// True when it rewrote a WaypointAltitude (the record was repaired).
bool CheckWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset);
// True when the check would write nothing at all: every altitude agrees with its text and the text after
// the last waypoint's needs no filling.
bool WaypointAltitudesAgree(const FileImageBytes& image, std::int32_t selectedOffset);
