#pragma once
// The waypoint altitude check: each WaypointAltitude against its AltitudeText.

#include "shell/ProgramState.h"

#include <cstdint>

// Sets repairFlag to 1, and to 0 when it rewrote a WaypointAltitude.
void CheckWaypointAltitudes(ProgramState& state, std::int32_t recordOffset, std::uint8_t& repairFlag);
