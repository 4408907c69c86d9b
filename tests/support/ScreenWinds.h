#pragma once
// The winds of the screens as an export gives them, before and after a weather command, held to what each
// screen was to take.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using Levels = std::vector<std::pair<int, int>>; // direction and speed of levels 1 to 3

inline Levels LevelsOf(const nlohmann::json& winds) {
    Levels levels;
    for (std::size_t level = 1; level < winds.size(); ++level)
        levels.emplace_back(winds[level].at("direction_deg").get<int>(),
                            winds[level].at("speed_kn").get<int>());
    return levels;
}

// Of each screen (assignment, phase): the levels it takes (none: as they were) and whether a report set
// its surface wind. The levels' heights never change.
using ScreenWinds = std::tuple<int, const char*, std::optional<Levels>, bool>;

inline void ExpectScreenWinds(const nlohmann::json& before, const nlohmann::json& after,
                              const std::vector<ScreenWinds>& screens) {
    for (const auto& [index, member, levels, reported] : screens) {
        SCOPED_TRACE(std::to_string(index) + " " + member);
        const nlohmann::json& was = before.at(index).at(member).at("weather").at("winds");
        const nlohmann::json& is = after.at(index).at(member).at("weather").at("winds");
        EXPECT_EQ(LevelsOf(is), levels ? *levels : LevelsOf(was));
        for (std::size_t level = 1; level < 4; ++level) {
            EXPECT_EQ(is[level].at("bottom_ft"), was[level].at("bottom_ft"));
            EXPECT_EQ(is[level].at("top_ft"), was[level].at("top_ft"));
        }
        if (reported)
            EXPECT_NE(is[0], was[0]);
        else
            EXPECT_EQ(is[0], was[0]);
    }
}
