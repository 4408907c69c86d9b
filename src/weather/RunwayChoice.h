#pragma once
// The runway that fits a surface wind: the one facing most into it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The heading of a runway from its name: the first two digits times 10 degrees ("09L" 90, "36" 360); none
// for a name that does not begin with 01 to 36 ("H1", "00", "5").
std::optional<int> RunwayHeading(std::string_view name);

// Of the runways names (in the airport's list order), the index of the one with the largest headwind
// component in a wind from directionDeg (true, 0 to 360) at speedKn. A tie keeps present (an index into
// names) when it is among the best, else takes the first of the best. A calm or variable wind (no
// direction, or under 1 kn), or no runway with a heading, keeps present.
std::size_t RunwayForWind(const std::vector<std::string>& names, std::size_t present,
                          std::optional<int> directionDeg, int speedKn);
