#pragma once
// The route length check: recomputes the route from the departure airport through every waypoint to the
// destination and rewrites RouteDistance.

#include "assignment/RecordLayout.h"
#include "shell/ProgramState.h"

#include <cstdint>

// The computed length Lc of the record's route (the rounded total), which may exceed 32767.
std::int64_t ComputeRouteLength(const FileImageBytes& image, const RecordLayout& layout);

// Sets repairFlag to 1, and to 0 when the stored distance was off by more than the tolerance; always
// rewrites RouteDistance. The record's computed length must fit 0..32767.
void CheckRouteLength(ProgramState& state, std::int32_t recordOffset, std::uint8_t& repairFlag);
