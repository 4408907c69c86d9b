// The fuzz target's own reading of which bytes the editor may write, checked against the format's worked
// example, so that the fuzzer's verdicts rest on a locator that is right by itself.

#include "WrittenBytes.h"

#include <gtest/gtest.h>

namespace {
// S = 1000, n = 2, L = 0, m = 2, q = 3: the waypoints at 1027 and 1043, D = 1061, A = 1102, E = 1168.
std::vector<std::uint8_t> WorkedExample() {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(ImageBytes), 0x11);
    image[1025] = 2; // WaypointCount
    image[1026] = 0;
    image[1059] = 0; // L
    image[1060] = 0;
    image[1061 + 11] = 2; // departure RunwayCount
    image[1102 + 11] = 3; // destination RunwayCount
    return image;
}

std::vector<std::int64_t> Positions(const WritableMask& mask) {
    std::vector<std::int64_t> positions;
    for (std::size_t p = 0; p < mask.size(); ++p)
        if (mask[p]) positions.push_back(static_cast<std::int64_t>(p));
    return positions;
}
} // namespace

TEST(WrittenBytesOracle, WorkedExampleGivesTheFieldsOfTheFormat) {
    const auto mask = WritableBytes(WorkedExample(), 1000);
    ASSERT_TRUE(mask);
    std::vector<std::int64_t> expected{1021, 1022, 1023, 1024, 1027 + 14, 1043 + 14, 1061 + 13};
    for (std::int64_t p = 1115; p < 1115 + 45; ++p) // the arrival runway table
        expected.push_back(p);
    for (std::int64_t p = 1168; p < 1172; ++p) // time and date
        expected.push_back(p);
    for (std::int64_t block : {1172, 1220, 1268})
        for (std::int64_t offset = 0; offset < 48; ++offset)
            if (offset != 2 && offset != 9 && offset != 15 && offset != 23 && offset != 31 && offset != 39 &&
                offset != 47)
                expected.push_back(block + offset);
    for (std::int64_t p = 1360; p < 1363; ++p) // AltitudeText entry n + 1
        expected.push_back(p);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Positions(*mask), expected);
}

TEST(WrittenBytesOracle, LengthWordMovesTheBlocksAfterIt) {
    auto image = WorkedExample();
    image[1059] = 40; // the DepartureBlock at T + 40 = 1099 instead of 1061
    image[1099 + 11] = 0;
    image[1114 + 11] = 0; // A = 1114, no arrival runways: E = 1135
    const auto mask = WritableBytes(image, 1000);
    ASSERT_TRUE(mask);
    EXPECT_TRUE((*mask)[1099 + 13]);
    EXPECT_FALSE((*mask)[1061 + 13]);
    EXPECT_TRUE((*mask)[1135]);
    EXPECT_TRUE((*mask)[1135 + 162 + 30]);
    EXPECT_FALSE((*mask)[1135 + 162 + 30 + 3]);
}

TEST(WrittenBytesOracle, DamagedRecordsHaveNoWritableBytes) {
    struct Case {
        const char* What;
        std::int64_t Start;
        int WaypointCountLow, WaypointCountHigh;
    };
    const Case cases[] = {
        {"41 waypoints", 1000, 41, 0},
        {"a negative waypoint count", 1000, 0xFF, 0xFF},
        {"a record too near the end", ImageBytes - 200, 2, 0},
        {"a record before the image", -1, 2, 0},
    };
    for (const Case& c : cases) {
        auto image = WorkedExample();
        if (c.Start >= 0 && c.Start + 27 <= ImageBytes) {
            image[static_cast<std::size_t>(c.Start + 25)] = static_cast<std::uint8_t>(c.WaypointCountLow);
            image[static_cast<std::size_t>(c.Start + 26)] = static_cast<std::uint8_t>(c.WaypointCountHigh);
        }
        EXPECT_FALSE(WritableBytes(image, c.Start)) << c.What;
    }
}
