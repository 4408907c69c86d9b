#include "weather/RunwayChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
struct RunwayCase {
    const char* Name;
    std::vector<std::string> Runways;
    std::size_t Present;
    std::optional<int> Direction;
    int Speed;
    std::size_t Chosen;
};

class RunwayWind : public testing::TestWithParam<RunwayCase> {};

TEST_P(RunwayWind, TakesTheLargestHeadwind) {
    const RunwayCase& c = GetParam();
    EXPECT_EQ(RunwayForWind(c.Runways, c.Present, c.Direction, c.Speed), c.Chosen);
}

const std::vector<std::string> Kjfk{"04L", "04R", "13L", "13R", "22L", "22R", "31L", "31R"};

INSTANTIATE_TEST_SUITE_P(
    Winds, RunwayWind,
    testing::Values(RunwayCase{"headwind", Kjfk, 0, 220, 12, 4}, RunwayCase{"nearest", Kjfk, 4, 290, 12, 6},
                    RunwayCase{"tiekeeps", Kjfk, 5, 225, 12, 5}, RunwayCase{"tiefirst", Kjfk, 2, 40, 5, 0},
                    RunwayCase{"across", {"09", "27"}, 1, 360, 10, 1},
                    RunwayCase{"acrossfirst", {"18", "09", "27"}, 0, 360, 10, 1},
                    RunwayCase{"north", {"18", "36"}, 0, 5, 10, 1},
                    RunwayCase{"zeronorth", {"18", "36"}, 0, 0, 10, 1},
                    RunwayCase{"onekn", Kjfk, 0, 220, 1, 4}, RunwayCase{"calm", Kjfk, 0, 220, 0, 0},
                    RunwayCase{"variable", Kjfk, 0, std::nullopt, 12, 0},
                    RunwayCase{"helipad", {"H1", "09", "27"}, 0, 270, 10, 2},
                    RunwayCase{"onlyhelipad", {"H1"}, 0, 270, 10, 0},
                    RunwayCase{"helipadtie", {"H1", "09", "27"}, 0, 360, 10, 1},
                    RunwayCase{"odd", {"00", "37", "5", "27R"}, 0, 270, 10, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RunwayHeading, FromTheFirstTwoDigits) {
    EXPECT_EQ(RunwayHeading("09L"), 90);
    EXPECT_EQ(RunwayHeading("36"), 360);
    EXPECT_EQ(RunwayHeading("01C"), 10);
    EXPECT_FALSE(RunwayHeading("H1"));
    EXPECT_FALSE(RunwayHeading("00"));
    EXPECT_FALSE(RunwayHeading("37"));
    EXPECT_FALSE(RunwayHeading("9"));
}
} // namespace
