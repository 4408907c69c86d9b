#pragma once
// Which bytes of an assignment file the editor may change for the record it edits, worked out from the
// file format alone and apart from the editor's own layout code, so that a fault in one cannot hide in the
// other.

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr std::int64_t ImageBytes = 57344;

// One flag per position of the file image, 1 where the editor may write.
using WritableMask = std::vector<std::uint8_t>;

// The positions the editor may write for the record that begins at `recordStart` of `image` (57,344 bytes,
// 0xFF beyond the end of the file): RouteDistance, FlightLevel, the waypoints' altitude bytes, the first
// three bytes of the altitude text after the last waypoint, SelectedRunway, the arrival runway table, the
// time, the date and the three weather blocks less their unused bytes. Nothing when the record leads
// outside the image or its waypoint count lies outside 0..40.
std::optional<WritableMask> WritableBytes(const std::vector<std::uint8_t>& image, std::int64_t recordStart);

// Adds the positions of `more` to `mask`.
void AddPositions(WritableMask& mask, const WritableMask& more);
