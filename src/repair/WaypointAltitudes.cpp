#include "repair/WaypointAltitudes.h"

#include <stdexcept>

void CheckWaypointAltitudes(ProgramState&, std::int32_t, std::uint8_t&) {
    throw std::logic_error("CheckWaypointAltitudes is not built yet");
}
