#include "repair/RouteLength.h"

#include <stdexcept>

std::int64_t ComputeRouteLength(const FileImageBytes&, const RecordLayout&) {
    throw std::logic_error("ComputeRouteLength is not built yet");
}
void CheckRouteLength(ProgramState&, std::int32_t, std::uint8_t&) {
    throw std::logic_error("CheckRouteLength is not built yet");
}
